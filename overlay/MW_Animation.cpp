#include <array>

#include "app/Module1.h"
#include "app/VariantSettings.h"
#include "overlay/MW.h"
#include "platform/Screen.h"

namespace prank {

namespace {

constexpr double kOwnSize = Graphics::kOwnSize;
constexpr Integer kExitMargin = 200;

// A coordinate of an entry position: a fixed value, the window's width or height, or a drawn tenth of one of
// them, InRange(low, high) × size / 10 truncated toward zero.
struct Coordinate {
    enum class Kind { Value, SelfWidth, SelfHeight, TenthsOfWidth, TenthsOfHeight };
    Kind kind;
    Integer low = 0;
    Integer high = 0;
};

constexpr Coordinate Value(Integer v) { return {Coordinate::Kind::Value, v, v}; }
constexpr Coordinate kSelfWidth{Coordinate::Kind::SelfWidth};
constexpr Coordinate kSelfHeight{Coordinate::Kind::SelfHeight};
constexpr Coordinate TenthsOfWidth(Integer low, Integer high) {
    return {Coordinate::Kind::TenthsOfWidth, low, high};
}
constexpr Coordinate TenthsOfHeight(Integer low, Integer high) {
    return {Coordinate::Kind::TenthsOfHeight, low, high};
}

// A row of an entry table: the heading's step, where the creature comes in, and the first of its two
// pictures.
struct Entry {
    Integer dirX;
    Integer dirY;
    Coordinate x;
    Coordinate y;
    int firstPicture;
};

// Slot 0 takes the headings that lead up or right (0, 1, 2, 7), slot 1 those that lead down or left (3 to 6).
constexpr std::array<std::array<Entry, 4>, 2> kEntries = {{
    {{
        {0, -15, TenthsOfWidth(3, 6), kSelfHeight, 0},
        {15, -15, TenthsOfWidth(-5, 5), kSelfHeight, 2},
        {15, 0, Value(-200), TenthsOfHeight(3, 6), 4},
        {-15, -15, kSelfWidth, TenthsOfHeight(5, 12), 14},
    }},
    {{
        {15, 15, TenthsOfWidth(-4, 5), Value(-200), 6},
        {0, 12, TenthsOfWidth(2, 7), Value(-200), 8},
        {-10, 10, TenthsOfWidth(4, 14), Value(-200), 10},
        {-20, 0, kSelfWidth, TenthsOfHeight(2, 8), 12},
    }},
}};

Integer Tenths(Integer drawn, Integer size) {
    return static_cast<Integer>(static_cast<double>(drawn * size) / 10.0);
}

}  // namespace

void MW::TM1_Action(Ref<Timer>) {
    SetBackdrop(BGpic);

    {
        Ref<Graphics> g = Use(BGpic).Graphics();
        const Integer screenWidth = Use(Screen(0)).Width();
        const Integer screenHeight = Use(Screen(0)).Height();
        const Integer captureWidth = Use(ScreenShot).Width();
        const Integer captureHeight = Use(ScreenShot).Height();
        Use(g).DrawPicture(ScreenShot, 0, 0, static_cast<double>(screenWidth),
                           static_cast<double>(screenHeight), 0, 0, static_cast<double>(captureWidth),
                           static_cast<double>(captureHeight));
    }

    Use(Use(Backdrop()).Graphics()).DrawPicture(BGMask, 0, 0, kOwnSize, kOwnSize, 0, 0, kOwnSize, kOwnSize);

    for (Integer slot = 0; slot <= 1; ++slot) {
        if (ReEntryDue(slot)) ReEnter(slot);
        DrawCreature(slot);
    }
    Move();
    ChangePeriodWhenDue();
}

// 200 beyond the edges toward which the slot's headings lead; a position on the bound stays.
bool MW::ReEntryDue(Integer slot) const {
    if (slot == 0) return Use(cockX)(0) > selfWidth + kExitMargin || Use(cockY)(0) < -kExitMargin;
    return Use(cockX)(1) < -kExitMargin || Use(cockY)(1) > selfHeight + kExitMargin;
}

void MW::ReEnter(Integer slot) {
    const Entry& entry =
        kEntries[static_cast<std::size_t>(slot)][static_cast<std::size_t>(Use(rd).InRange(0, 3))];
    auto place = [this](const Coordinate& c) -> Integer {
        switch (c.kind) {
            case Coordinate::Kind::Value:
                return c.low;
            case Coordinate::Kind::SelfWidth:
                return selfWidth;
            case Coordinate::Kind::SelfHeight:
                return selfHeight;
            case Coordinate::Kind::TenthsOfWidth:
                return Tenths(Use(rd).InRange(c.low, c.high), selfWidth);
            case Coordinate::Kind::TenthsOfHeight:
                return Tenths(Use(rd).InRange(c.low, c.high), selfHeight);
        }
        return 0;
    };
    Use(dirX)(slot) = entry.dirX;
    Use(dirY)(slot) = entry.dirY;
    Use(cockX)(slot) = place(entry.x);
    Use(cockY)(slot) = place(entry.y);
    Use(cockPic)(2 * slot) = variant::kCreaturePictures[static_cast<std::size_t>(entry.firstPicture)]();
    Use(cockPic)(2 * slot + 1) =
        variant::kCreaturePictures[static_cast<std::size_t>(entry.firstPicture + 1)]();
}

// The two pictures alternate from tick to tick: the second while the phase is 0, the first while it is 1.
void MW::DrawCreature(Integer slot) {
    auto draw = [this, slot](Integer entry) {
        Ref<Graphics> g = Use(Backdrop()).Graphics();
        Ref<Picture> picture = Use(cockPic)(entry);
        const auto x = static_cast<double>(Use(cockX)(slot));
        const auto y = static_cast<double>(Use(cockY)(slot));
        Use(g).DrawPicture(picture, x, y, kOwnSize, kOwnSize, 0, 0, kOwnSize, kOwnSize);
    };
    if (Use(cockB)(slot) == 0) {
        draw(2 * slot + 1);
        Use(cockB)(slot) = 1;
    } else if (Use(cockB)(slot) == 1) {
        draw(2 * slot);
        Use(cockB)(slot) = 0;
    }
}

void MW::Move() {
    Use(cockX)(0) = Use(cockX)(0) + Use(dirX)(0);
    Use(cockY)(0) = Use(cockY)(0) + Use(dirY)(0);
    Use(cockX)(1) = Use(cockX)(1) + Use(dirX)(1);
    Use(cockY)(1) = Use(cockY)(1) + Use(dirY)(1);
}

// Each period holds for its countdown plus one ticks: 4 to 11.
void MW::ChangePeriodWhenDue() {
    if (Use(repeatT)(0) == 0) {
        Ref<Timer> timer = TM1();
        const Integer period = Use(rd).InRange(0, 500);
        Use(timer).SetPeriod(period);
        Use(repeatT)(0) = Use(rd).InRange(3, 10);
    } else {
        Use(repeatT)(0) = Use(repeatT)(0) - 1;
    }
}

}  // namespace prank
