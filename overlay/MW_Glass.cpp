#include "overlay/MW.h"
#include "platform/Math.h"
#include "platform/Variant.h"
#include "resources/SharedResources.h"

namespace prank {

namespace {

const Color kCrackColour = RGB(0, 255, 0, 0);
const Color kRepaintColour = RGB(0, 210, 0, 0);
constexpr Integer kPointEntries = 19;
constexpr int kSpikes = 3;
constexpr double kInnerRadius = 50.0;
constexpr double kLongSpike = 100.0;
constexpr double kSpikeWidth = 0.01;
constexpr Integer kCracksBeforeRepaint = 20;
constexpr Integer kCrackMargin = 150;

Integer Truncated(double value) { return static_cast<Integer>(value); }

// Spike j of a star: its angle in the sector from 2j to 2j + 2 radians, a corner on the circle of radius 50,
// a corner on the same ray at 50 or 100 (the needle), and a corner on the circle 0.01 radians on. x goes with
// Sin and y with Cos: angle 0 points toward larger y.
void PlaceSpike(Array<Integer>& points, Integer x, Integer y, int j) {
    const double cx = static_cast<double>(x);
    const double cy = static_cast<double>(y);
    const double a = static_cast<double>(2 * j) + 2.0 * Rnd();
    const Integer first = 6 * j + 1;
    points(first) = Truncated(cx + kInnerRadius * Sin(a));
    points(first + 1) = Truncated(cy + kInnerRadius * Cos(a));
    const double length = Rnd() > 0.5 ? kLongSpike : kInnerRadius;
    points(first + 2) = Truncated(cx + length * Sin(a));
    points(first + 3) = Truncated(cy + length * Cos(a));
    points(first + 4) = Truncated(cx + kInnerRadius * Sin(a + kSpikeWidth));
    points(first + 5) = Truncated(cy + kInnerRadius * Cos(a + kSpikeWidth));
}

}  // namespace

void MW::Event_MouseUp(Integer x, Integer y) { GlassBrake(x, y); }

// The crash plays before anything is drawn; the mask is left with the repaint colour set.
void MW::GlassBrake(Integer x, Integer y) {
    Ref<Array<Integer>> points = NewArray<Integer>(kPointEntries - 1);
    Use(Gachan()).Play();
    Use(Use(Use(BGMask).Mask(true)).Graphics()).SetForeColor(kCrackColour);
    for (int polygon = 0; polygon < 2; ++polygon) {
        for (int spike = 0; spike < kSpikes; ++spike) PlaceSpike(Use(points), x, y, spike);
        Use(Use(Use(BGMask).Mask(true)).Graphics()).FillPolygon(points);
    }
    Use(Use(Use(BGMask).Mask(true)).Graphics()).SetForeColor(kRepaintColour);
}

void MW::TM2_Action(Ref<Timer>) {
    if (refreshT > kCracksBeforeRepaint) {
        PaintOver();
    } else {
        CrackAtRandom();
    }
}

// Every crack is covered and the speech script runs; the timer keeps the period of the last crack.
void MW::PaintOver() {
    Use(Use(Use(BGMask).Mask(true)).Graphics()).SetForeColor(kRepaintColour);
    Ref<Graphics> g = Use(Use(BGMask).Mask(true)).Graphics();
    Use(g).FillRect(0, 0, static_cast<double>(Use(BGMask).Width()),
                    static_cast<double>(Use(BGMask).Height()));
    refreshT = 0;
    macsay(New<Array<Variant>>(std::initializer_list<Variant>{Variant("cockloch!"), Variant("Albert")}));
}

// The last 150 units at the right and at the bottom never hold a centre.
void MW::CrackAtRandom() {
    const double rx = Use(rd).Number();
    const Integer x = Truncated(rx * static_cast<double>(selfWidth - kCrackMargin));
    const double ry = Use(rd).Number();
    const Integer y = Truncated(ry * static_cast<double>(selfHeight - kCrackMargin));
    GlassBrake(x, y);
    const double rp = Use(rd).Number();
    Ref<Timer> timer = TM2();
    Use(timer).SetPeriod(Truncated(15000.0 * rp + 100.0));
    refreshT = refreshT + 1;
}

}  // namespace prank
