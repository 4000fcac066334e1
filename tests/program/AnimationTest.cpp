/*
 * Steps the window's animation by calling its timer handler directly and checks the arrays and the
 * picture that each tick leaves. Slots 0 and 1 have a position, a step, a phase and two frames
 * each; passing an exit bound makes a slot enter again with a heading and place drawn at random.
 * ScriptRandom fixes those draws, and the number left over tells whether a tick drew at all. In a
 * tick, slot 0 draws before slot 1, and a due period change draws last.
 */
#include <array>
#include <optional>

#include "OverlayFixture.h"
#include "PictureChecks.h"
#include "platform/Graphics.h"
#include "resources/KumoResources.h"

namespace prank {
namespace {

std::string Kumo(int number) { return "Kumo" + std::to_string(number); }

constexpr QRgb kGlass = qRgb(0, 25, 200);

// A pixel where one picture is opaque and the other shows nothing: the background there tells which was
// drawn.
std::optional<QPoint> OpaqueOnlyIn(const QImage& opaque, const QImage& clear) {
    // The bounds come from the first picture, so the second must be at least as large. The first
    // match, row by row, is enough.
    for (int y = 0; y < opaque.height(); ++y) {
        for (int x = 0; x < opaque.width(); ++x) {
            if (qAlpha(opaque.pixel(x, y)) == 255 && qAlpha(clear.pixel(x, y)) == 0) return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// The bundle's picture of that name shows at the place, and the other frame of its heading does not.
void ExpectDrawn(const QImage& background, const std::string& drawn, const std::string& other, QPoint at) {
    const QImage shownFrame = ResourceFile(drawn);
    const QImage hiddenFrame = ResourceFile(other);
    // The search runs both ways: one pixel that only the drawn frame covers, and one that only the
    // other frame covers.
    const std::optional<QPoint> shown = OpaqueOnlyIn(shownFrame, hiddenFrame);
    const std::optional<QPoint> hidden = OpaqueOnlyIn(hiddenFrame, shownFrame);
    ASSERT_TRUE(shown && hidden) << "the two frames of a heading differ somewhere";
    // An opaque pixel replaces what is below it, so the colours must be equal. At the hidden
    // frame's pixel the drawn frame is clear, so that frame's colour there would mean the wrong
    // one was drawn.
    EXPECT_EQ(background.pixel(at + *shown), shownFrame.pixel(*shown)) << drawn;
    EXPECT_NE(background.pixel(at + *hidden), hiddenFrame.pixel(*hidden)) << other;
}

// below × m / 255 + glass × (255 − m) / 255 in each channel, within one for rounding.
void ExpectBlend(QRgb actual, QRgb below, int m) {
    // With m = 149, a glass blue of 200 over a blue of 0 gives 200 × 106 / 255, about 83.1.
    auto channel = [m](int glass, int under) { return (glass * (255 - m) + under * m) / 255.0; };
    EXPECT_NEAR(qRed(actual), channel(qRed(kGlass), qRed(below)), 1.0);
    EXPECT_NEAR(qGreen(actual), channel(qGreen(kGlass), qGreen(below)), 1.0);
    EXPECT_NEAR(qBlue(actual), channel(qBlue(kGlass), qBlue(below)), 1.0);
}

class AnimationTest : public OverlayFixture {
  protected:
    void SetUp() override {
        // The base fixture must be set up before the window is opened.
        OverlayFixture::SetUp();
        w = OpenWindow();
    }

    // Calls the handler without the event loop, so ticks come exactly when a test asks for them,
    // whatever the period is.
    void Tick() { w->TM1_Action(w->TM1()); }

    // A slot that stays where it is put: no step, so no move and no re-entry.
    void Park(Integer slot, Integer x, Integer y) {
        (*w->cockX)(slot) = x;
        (*w->cockY)(slot) = y;
        (*w->dirX)(slot) = 0;
        (*w->dirY)(slot) = 0;
    }

    // A countdown of 0 makes the next tick draw a new period and countdown. With 5 the next five
    // ticks draw neither, so a script needs to hold the slots' draws alone.
    void NoPeriodChangeDue() { (*w->repeatT)(0) = 5; }

    // The slot far past its exit bound.
    void SendOff(Integer slot) {
        // The slots leave by different sides: slot 0 at the top or right, slot 1 at the left or
        // bottom. Slot 0 far to the left would not enter again, so each slot is moved along an
        // axis that counts for it.
        if (slot == 0) {
            (*w->cockY)(0) = -1000;
        } else {
            (*w->cockX)(1) = -1000;
        }
    }

    QImage Background() const { return PixelsOf(w->BGpic); }

    Ref<class MW> w;
};

TEST_F(AnimationTest, TheFirstTickAfterOpenReEntersBothSlotsThenChangesThePeriod) {
    // Slot 0: heading 0 at 3 tenths of the width; slot 1: heading 6 at 2 tenths of the height; period,
    // countdown.
    seams::ScriptRandom({0, 3, 3, 2, 250, 7});
    Tick();
    EXPECT_EQ(seams::RandomDrawsLeft(), 0u);
    // The arrays are indexed by slot. Slot 0 heads straight up and slot 1 straight left.
    EXPECT_EQ(w->dirX->Items(), (std::vector<Integer>{0, -20}));
    EXPECT_EQ(w->dirY->Items(), (std::vector<Integer>{-15, 0}));
    // The places are 640 × 3 / 10 = 192 across for slot 0 and 480 × 2 / 10 = 96 down for slot 1.
    EXPECT_EQ(w->cockX->Items(), (std::vector<Integer>{192, 640 - 20})) << "entry position, then one step";
    EXPECT_EQ(w->cockY->Items(), (std::vector<Integer>{480 - 15, 96}));
    // Each slot owns two neighbouring entries, 2 × slot and 2 × slot + 1, for the two frames of
    // its heading.
    for (const auto& [entry, name] : {std::pair{0, "Kumo0"}, {1, "Kumo1"}, {2, "Kumo12"}, {3, "Kumo13"}}) {
        EXPECT_TRUE(ShowsResource((*w->cockPic)(entry), name));
    }
    EXPECT_EQ(w->cockB->Items(), (std::vector<Integer>{1, 1}));
    EXPECT_EQ((*w->repeatT)(0), 7);
    EXPECT_EQ(w->TM1()->Period(), 250);
    EXPECT_EQ(w->Backdrop(), w->BGpic);
}

TEST_F(AnimationTest, ASlotIsDrawnWithTheFrameItsPhaseSaysReEnteredOrNot) {
    const struct {
        bool reEnters;
        Integer phase;
        bool firstShown;
    } cases[] = {
        {true, 0, false},  // as at the first tick after Open
        {true, 1, true},
        {false, 0, false},
        {false, 1, true},
    };
    // These are also the entry points for the size stored below: 300 × 3 / 10 = 90 at the bottom
    // edge 200, and the right edge 300 at 200 × 2 / 10 = 40. Finding the frames exactly here shows
    // that a slot is drawn before it takes its step.
    const QPoint slot0At(90, 200);
    const QPoint slot1At(300, 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "re-enters " << c.reEnters << ", phase " << c.phase);
        // A smaller stored size brings the entry points inside the picture, so that the draws show.
        w->selfWidth = 300;
        w->selfHeight = 200;
        if (c.reEnters) {
            SendOff(0);
            SendOff(1);
            seams::ScriptRandom({0, 3, 3, 2});  // slot 0 heading up, slot 1 heading left
        } else {
            Park(0, slot0At.x(), slot0At.y());
            Park(1, slot1At.x(), slot1At.y());
            // Without a re-entry no heading loads its frames, so the same four pictures are put in
            // by hand.
            w->cockPic = New<Array<Ref<Picture>>>(
                std::initializer_list<Ref<Picture>>{Kumo0(), Kumo1(), Kumo12(), Kumo13()});
        }
        NoPeriodChangeDue();
        (*w->cockB)(0) = c.phase;
        (*w->cockB)(1) = c.phase;
        Tick();
        ASSERT_EQ(seams::RandomDrawsLeft(), 0u);
        // Phase 1 shows the first frame of the pair and phase 0 the second. For phase 0, Kumo1 and
        // Kumo13 must be seen, and Kumo0 and Kumo12 must not.
        const int drawn = c.firstShown ? 0 : 1;
        ExpectDrawn(Background(), Kumo(drawn), Kumo(1 - drawn), slot0At);
        ExpectDrawn(Background(), Kumo(12 + drawn), Kumo(13 - drawn), slot1At);
        // Each tick flips the phase, which makes the two frames alternate.
        EXPECT_EQ(w->cockB->Items(), (std::vector<Integer>{1 - c.phase, 1 - c.phase}));
    }
}

TEST_F(AnimationTest, OnlyPassingAnExitBoundReEntersASlot) {
    // The bounds lie 200 beyond the window of 640 by 480, at 840, 680 and -200, and the bound
    // itself is still inside. The far cases cover the sides on which a slot has no bound.
    const struct {
        Integer slot;
        Integer x;
        Integer y;
        bool reEnters;
        const char* where;
    } cases[] = {
        {0, 840, 100, false, "on the right bound"},  {0, 841, 100, true, "past the right bound"},
        {0, 100, -200, false, "on the top bound"},   {0, 100, -201, true, "past the top bound"},
        {0, -100000, 100, false, "far left"},        {0, 100, 100000, false, "far below"},
        {1, -200, 100, false, "on the left bound"},  {1, -201, 100, true, "past the left bound"},
        {1, 100, 680, false, "on the bottom bound"}, {1, 100, 681, true, "past the bottom bound"},
        {1, 100000, 100, false, "far right"},        {1, 100, -100000, false, "far above"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " " << c.where);
        const Integer other = 1 - c.slot;
        Park(other, 100, 100);
        Park(c.slot, c.x, c.y);
        NoPeriodChangeDue();
        // Slot 0 would come in heading right, slot 1 heading left.
        seams::ScriptRandom(c.slot == 0 ? std::vector<double>{2, 3} : std::vector<double>{3, 2});
        Tick();
        if (c.reEnters) {
            EXPECT_EQ(seams::RandomDrawsLeft(), 0u);
            EXPECT_EQ((*w->dirX)(c.slot), c.slot == 0 ? 15 : -20);
        } else {
            // Both draws are still there, so the slot did not enter again. The next case's script
            // replaces them.
            EXPECT_EQ(seams::RandomDrawsLeft(), 2u);
            EXPECT_EQ((*w->cockX)(c.slot), c.x);
            EXPECT_EQ((*w->cockY)(c.slot), c.y);
        }
        EXPECT_EQ((*w->cockX)(other), 100);
        EXPECT_EQ((*w->cockY)(other), 100);
    }
}

TEST_F(AnimationTest, AReEntryAppliesTheRowOfItsDrawnHeading) {
    // k is the first draw and picks the row; drawn is the second, in tenths of the width or
    // height. For slot 0, row 1, a draw of -5 gives 640 × -5 / 10 = -320 at the bottom edge 480.
    // The last three rows have a fraction to lose: 999 × -5 / 10 is -499.5, which must become -499
    // and not -500.
    const struct {
        Integer slot, k, drawn, width, height;
        Integer dirX, dirY, x, y;
        int firstPicture;
    } cases[] = {
        {0, 0, 3, 640, 480, 0, -15, 192, 480, 0},
        {0, 0, 6, 640, 480, 0, -15, 384, 480, 0},
        {0, 1, -5, 640, 480, 15, -15, -320, 480, 2},
        {0, 1, 5, 640, 480, 15, -15, 320, 480, 2},
        {0, 2, 3, 640, 480, 15, 0, -200, 144, 4},
        {0, 2, 6, 640, 480, 15, 0, -200, 288, 4},
        {0, 3, 5, 640, 480, -15, -15, 640, 240, 14},
        {0, 3, 12, 640, 480, -15, -15, 640, 576, 14},
        {1, 0, -4, 640, 480, 15, 15, -256, -200, 6},
        {1, 0, 5, 640, 480, 15, 15, 320, -200, 6},
        {1, 1, 2, 640, 480, 0, 12, 128, -200, 8},
        {1, 1, 7, 640, 480, 0, 12, 448, -200, 8},
        {1, 2, 4, 640, 480, -10, 10, 256, -200, 10},
        {1, 2, 14, 640, 480, -10, 10, 896, -200, 10},
        {1, 3, 2, 640, 480, -20, 0, 640, 96, 12},
        {1, 3, 8, 640, 480, -20, 0, 640, 384, 12},
        // Truncated toward zero, not rounded down.
        {0, 1, -5, 999, 480, 15, -15, -499, 480, 2},
        {0, 2, 3, 640, 905, 15, 0, -200, 271, 4},
        {1, 0, -4, 999, 480, 15, 15, -399, -200, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << ", row " << c.k << ", drawn " << c.drawn
                                        << ", size " << c.width << "x" << c.height);
        w->selfWidth = c.width;
        w->selfHeight = c.height;
        // The other slot is parked inside its bounds so that it takes none of the scripted draws.
        Park(1 - c.slot, 100, 100);
        SendOff(c.slot);
        NoPeriodChangeDue();
        seams::ScriptRandom({static_cast<double>(c.k), static_cast<double>(c.drawn)});
        Tick();
        EXPECT_EQ(seams::RandomDrawsLeft(), 0u);
        EXPECT_EQ((*w->dirX)(c.slot), c.dirX);
        EXPECT_EQ((*w->dirY)(c.slot), c.dirY);
        EXPECT_EQ((*w->cockX)(c.slot), c.x + c.dirX) << "entry position, then one step";
        EXPECT_EQ((*w->cockY)(c.slot), c.y + c.dirY);
        // The heading's first picture goes to the slot's even entry and the following number to
        // the odd one.
        EXPECT_TRUE(ShowsResource((*w->cockPic)(2 * c.slot), Kumo(c.firstPicture)));
        EXPECT_TRUE(ShowsResource((*w->cockPic)(2 * c.slot + 1), Kumo(c.firstPicture + 1)));
    }
}

TEST_F(AnimationTest, Slot1EnteringFarLeftHeadingDownRightReEntersAgainAtTheNextTick) {
    // The entry point is 800 × -4 / 10 = -320, already beyond the left bound of -200.
    w->selfWidth = 800;
    Park(0, 100, 100);
    SendOff(1);
    NoPeriodChangeDue();
    seams::ScriptRandom({0, -4});
    Tick();
    EXPECT_EQ((*w->cockX)(1), -305) << "-320 and one step of 15 is still past the left bound";
    // New draws for the second tick: row 1 of slot 1, which steps 12 down, so the changed step
    // proves that the slot entered again.
    seams::ScriptRandom({1, 2});
    Tick();
    EXPECT_EQ(seams::RandomDrawsLeft(), 0u);
    EXPECT_EQ((*w->dirY)(1), 12) << "re-entered heading down";
}

TEST_F(AnimationTest, APeriodHoldsForItsCountdownAndOneTicks) {
    const struct {
        Integer period;
        Integer countdown;
    } cases[] = {{0, 3}, {500, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "period " << c.period << ", countdown " << c.countdown);
        // Both slots stay inside, so the draws in this test can only go to the period and its
        // countdown.
        Park(0, 100, 100);
        Park(1, 300, 100);
        (*w->repeatT)(0) = 0;
        seams::ScriptRandom({static_cast<double>(c.period), static_cast<double>(c.countdown)});
        Tick();
        EXPECT_EQ(w->TM1()->Period(), c.period) << "assigned as drawn";
        EXPECT_EQ((*w->repeatT)(0), c.countdown);
        // The next pair is ready before the hold begins, so a change that came too early would use
        // it up and be noticed. With a countdown of 3, ticks t + 1 to t + 3 leave it alone and t +
        // 4 takes it.
        seams::ScriptRandom({123, 4});
        for (Integer tick = 1; tick <= c.countdown; ++tick) {
            Tick();
            EXPECT_EQ(seams::RandomDrawsLeft(), 2u) << "tick t + " << tick;
            EXPECT_EQ(w->TM1()->Period(), c.period);
        }
        Tick();
        EXPECT_EQ(seams::RandomDrawsLeft(), 0u) << "tick t + " << c.countdown + 1;
        EXPECT_EQ(w->TM1()->Period(), 123);
        EXPECT_EQ((*w->repeatT)(0), 4);
    }
}

TEST_F(AnimationTest, AfterTheScreenChangesTheCaptureFollowsItWhileTheWindowKeepsOpensSize) {
    const Ref<Picture> background = w->BGpic;
    const QImage capture = ScreenShot->_Data().Image();
    // The halved screen parts the two sizes: the capture must follow the new one, while bounds and
    // entry points must keep the one stored at Open.
    seams::SetMainScreenSize(std::pair<Integer, Integer>{kScreenWidth / 2, kScreenHeight / 2});
    // The new screen would put the right bound at 320 + 200 = 520. Slot 0 at 840 would then enter
    // again and take the draws meant for slot 1.
    Park(0, 840, 100);  // on Open's right bound; past the new screen's
    SendOff(1);
    NoPeriodChangeDue();
    seams::ScriptRandom({3, 2});  // slot 1 heading left, from the stored width
    Tick();

    EXPECT_EQ(w->BGpic, background);
    EXPECT_EQ(w->BGpic->Width(), kScreenWidth);
    EXPECT_EQ(w->BGpic->Height(), kScreenHeight);
    // The capture's blocks, drawn at half size: the yellow one from (64, 48), the cyan one from (384, 288).
    EXPECT_EQ(Background().pixel(60, 40), qRgb(250, 250, 20));
    EXPECT_EQ(Background().pixel(200, 150), qRgb(20, 230, 240));
    // At full size that pixel lies outside the yellow block, so the colour found above can only
    // come from the smaller capture.
    EXPECT_NE(capture.pixel(60, 40), qRgb(250, 250, 20));
    EXPECT_EQ(Background().pixel(400, 100), capture.pixel(400, 100))
        << "beyond the new size, Open's picture stays";

    EXPECT_EQ(seams::RandomDrawsLeft(), 0u) << "slot 0 stays";
    EXPECT_EQ((*w->cockX)(0), 840);
    // An entry from the new width of 320 would leave the slot at 300 instead.
    EXPECT_EQ((*w->cockX)(1), kScreenWidth - 20);
    EXPECT_EQ((*w->cockY)(1), 2 * kScreenHeight / 10);
}

TEST_F(AnimationTest, ATickLaysTheCaptureThenTheGlassThenSlot0ThenSlot1) {
    EXPECT_TRUE(TickOverlappingOverACrackLaysTheLayersInOrder(*w, "Kumo"));
}

TEST_F(AnimationTest, TheGlassIsDrawnThroughItsMask) {
    // m is the capture's share out of 255 and the glass has the rest, so 149 leaves 106 parts of
    // glass.
    const struct {
        Color mask;
        int m;
        const char* what;
    } cases[] = {
        {RGB(255, 255, 255), 255, "white lets the capture through unchanged"},
        {RGB(0, 255, 0), 149, "the crack colour"},
        {RGB(0, 0, 0), 0, "black shows the glass alone"},
    };
    const QPoint at(50, 50);
    const QRgb below = ScreenShot->_Data().Image().pixel(at);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both slots stand far to the right of and below the tested pixel, and pictures extend
        // right and down from their place, so neither can cover it.
        Park(0, 500, 350);
        Park(1, 500, 350);
        NoPeriodChangeDue();
        Ref<Graphics> g = w->BGMaskBack->Graphics();
        g->SetForeColor(c.mask);
        // The whole mask takes one colour, so the result does not depend on where any cracks were.
        g->FillRect(0, 0, kScreenWidth, kScreenHeight);
        Tick();
        // Full white must return the capture's pixel exactly, without the rounding that
        // ExpectBlend allows.
        if (c.m == 255) {
            EXPECT_EQ(Background().pixel(at), below);
        } else {
            ExpectBlend(Background().pixel(at), below, c.m);
        }
    }
}

}  // namespace
}  // namespace prank
