/*
 * Tests how the window cracks its glass: a crack plays the crash sound, then fills two
 * three-spiked stars in the mask, and BGpic shows them only after the next animation tick. Cracks
 * start from GlassBrake, from a mouse release or from the second timer, which also draws the place
 * and its own next period. Random numbers come from two scripted queues, ScriptRnd for the stars'
 * shape and ScriptRandom for the window's draws, so a test fills them before it acts. Recorded
 * polygons, sounds and scripts pile up across calls, so loops clear those they check.
 */
#include <filesystem>
#include <functional>

#include "OverlayFixture.h"
#include "platform/Graphics.h"

namespace prank {
namespace {

// Under the mask rule in DamageTrackingTest, darker mask pixels let more glass through. The crack
// colour has grey 587 * 255 / 1000 = 149 and shows 106 parts of 255, the repaint colour has grey
// 123 and shows 132, and white shows none.
constexpr QRgb kCrack = qRgb(0, 255, 0);
constexpr QRgb kRepaint = qRgb(0, 210, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);

// Spike 0 long, spikes 1 and 2 without length (0.25 and 0.5 are not above 0.5).
const std::vector<double> kWorkedDraws = {0, 0.75, 0, 0.25, 0, 0.5};
// Element 0 is a filler; x and y pairs follow from index 1, three corners to a spike. Spikes start
// 2 radians apart, with angle 0 pointing down: spike 0 begins at (100, 100 + 50) and its tip lies
// at 100 + 100, while spike 1 begins at 100 + 50 * sin 2 = 145.46, cut to 145.
const std::vector<Integer> kWorkedPolygon = {0,  100, 150, 100, 200, 100, 149, 145, 79, 145,
                                             79, 145, 78,  62,  67,  62,  67,  61,  67};
// The second polygon of the same crack, from the next six draws.
const std::vector<double> kSecondDraws = {0.9, 0.6, 0.4, 0.99, 0.1, 0.51};
// Each pair of draws is an angle, doubled into radians, and a length. 0.9 turns spike 0 by 1.8, so
// its first corner is (148.69, 88.64) and its tip, twice as far out, (197.38, 77.28). All three
// lengths exceed 0.5, so every spike here is long.
const std::vector<Integer> kSecondPolygon = {0, 148, 88, 197, 77, 148, 88, 116, 52, 133,
                                             5, 116, 52, 56,  75, 12,  50, 56,  75};

// One crack takes twelve draws, six for each star. The first list is taken by value, so the shared
// constants stay unchanged.
std::vector<double> Joined(std::vector<double> first, const std::vector<double>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class GlassTest : public OverlayFixture {
  protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        w = OpenWindow();
        // Scripts recorded while the window opened must not count in a test.
        scriptsRun.clear();
    }

    QRgb MaskPixel(int x, int y) const { return PixelOf(w->BGMaskBack, x, y); }
    Color MaskForeColor() const { return w->BGMask->Mask(false)->Graphics()->ForeColor(); }

    // Turns every mask pixel into the crack colour, so that a later paint-over can be checked at
    // any point, not just where a star happened to fall.
    void CrackTheWholeMask() {
        Ref<Graphics> g = w->BGMaskBack->Graphics();
        g->SetForeColor(RGB(0, 255, 0));
        g->FillRect(0, 0, kScreenWidth, kScreenHeight);
    }

    Ref<class MW> w;
};

TEST_F(GlassTest, ACrackFillsTwoStarsAroundTheReleasePoint) {
    const struct {
        const char* through;
        std::function<void(class MW&)> crack;
    } cases[] = {
        {"GlassBrake", [](class MW& w) { w.GlassBrake(100, 100); }},
        {"the release", [](class MW& w) { w.Event_MouseUp(100, 100); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.through);
        polygonsFilled.clear();
        seams::ScriptRnd(Joined(kWorkedDraws, kSecondDraws));
        // This value is meant to stay unused: finding it still queued proves that the shape draws
        // nothing from the window's generator.
        seams::ScriptRandom({0.5});
        c.crack(*w);
        EXPECT_EQ(seams::RndDrawsLeft(), 0u) << "twelve draws from Rnd";
        EXPECT_EQ(seams::RandomDrawsLeft(), 1u) << "none from the window's rd";
        ASSERT_EQ(polygonsFilled.size(), 2u);
        EXPECT_EQ(polygonsFilled[0], kWorkedPolygon);
        EXPECT_EQ(polygonsFilled[1], kSecondPolygon);
    }
}

TEST_F(GlassTest, CornersAreTruncatedTowardZero) {
    // The fifth draw turns spike 2 to 4 + 2 * 0.25 = 4.5 radians, which puts its first corner left
    // of and above the screen. Rounding down would give -39 and -1 there, so negative values tell
    // truncation from flooring.
    seams::ScriptRnd(Joined({0, 0, 0, 0, 0.25, 0}, {0, 0, 0, 0, 0, 0}));
    w->GlassBrake(10, 10);
    ASSERT_FALSE(polygonsFilled.empty());
    // Spike 2's first corner, from -38.88 and -0.54.
    EXPECT_EQ(polygonsFilled[0][13], -38);
    EXPECT_EQ(polygonsFilled[0][14], 0);
}

TEST_F(GlassTest, TheCrashPlaysOncePerCrackBeforeAnythingIsDrawn) {
    struct AtSound {
        std::size_t polygons;
        Color foreColor;
    };
    std::vector<AtSound> atSounds;
    seams::Recorder recorder = Recording();
    // This handler replaces the fixture's own, so it has to fill soundsPlayed itself. It also
    // notes the state at the moment of the sound, which could not be told apart afterwards.
    recorder.soundPlayed = [&](const std::string& file) {
        soundsPlayed.push_back(file);
        atSounds.push_back({polygonsFilled.size(), MaskForeColor()});
    };
    seams::SetRecorder(recorder);

    w->GlassBrake(100, 100);
    w->GlassBrake(300, 200);
    EXPECT_EQ(soundsPlayed, (std::vector<std::string>{"Gachan.aiff", "Gachan.aiff"}));
    ASSERT_EQ(atSounds.size(), 2u);
    EXPECT_EQ(atSounds[0].polygons, 0u);
    EXPECT_EQ(atSounds[1].polygons, 2u);
    EXPECT_NE(atSounds[0].foreColor, RGB(0, 255, 0)) << "the crack colour is set after the sound";
    EXPECT_EQ(polygonsFilled.size(), 4u);
}

TEST_F(GlassTest, TheCrackGoesIntoTheMaskAndShowsAtTheNextAnimationTick) {
    const QRgb glass = PixelOf(w->BGMask, 100, 100);
    const QRgb before = PixelOf(w->BGpic, 100, 100);
    seams::ScriptRnd(Joined(kWorkedDraws, kWorkedDraws));
    w->GlassBrake(100, 100);

    EXPECT_EQ(w->BGMask->Mask(false), w->BGMaskBack) << "the mask that Open set";
    EXPECT_EQ(MaskPixel(100, 100), kCrack) << "inside the star";
    EXPECT_EQ(MaskPixel(300, 300), kWhite);
    EXPECT_EQ(PixelOf(w->BGMask, 100, 100), glass) << "the glass itself is not drawn into";
    EXPECT_EQ(MaskForeColor(), RGB(0, 210, 0)) << "the repaint colour is left set";
    EXPECT_EQ(PixelOf(w->BGpic, 100, 100), before) << "nothing shows before the next tick";

    (*w->repeatT)(0) = 5;
    // A tick that finds repeatT at 0 draws a new period; the 5 set above keeps this one from
    // needing scripted draws.
    w->TM1_Action(w->TM1());
    EXPECT_NE(PixelOf(w->BGpic, 100, 100), ScreenShot->_Data().Image().pixel(100, 100));
    EXPECT_EQ(PixelOf(w->BGpic, 300, 300), ScreenShot->_Data().Image().pixel(300, 300));
}

TEST_F(GlassTest, TheSecondTimerCracksTwentyOneTimesThenPaintsOverAndSpeaks) {
    // The counter runs from 0 to 21: the values 0 to 20 crack and add one, and 21 paints over and
    // returns to 0, so a full round takes twenty-two ticks.
    const struct {
        Integer refreshT;
        Integer after;
        bool cracks;
    } cases[] = {{0, 1, true}, {20, 21, true}, {21, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "refreshT " << c.refreshT);
        soundsPlayed.clear();
        scriptsRun.clear();
        polygonsFilled.clear();
        CrackTheWholeMask();
        // A known period, different from the 7600 that a crack would set, shows whether the tick
        // changed it.
        w->TM2()->SetPeriod(5000);
        w->refreshT = c.refreshT;
        // A cracking tick uses all three values, for x, y and the period; the paint-over must
        // leave all three.
        seams::ScriptRandom({0.5, 0.5, 0.5});
        w->TM2_Action(w->TM2());
        EXPECT_EQ(w->refreshT, c.after);
        if (c.cracks) {
            EXPECT_EQ(seams::RandomDrawsLeft(), 0u);
            EXPECT_EQ(polygonsFilled.size(), 2u);
            EXPECT_EQ(soundsPlayed, std::vector<std::string>{"Gachan.aiff"});
            // 100 + 0.5 * 15000.
            EXPECT_EQ(w->TM2()->Period(), 7600);
            EXPECT_TRUE(scriptsRun.empty());
        } else {
            EXPECT_EQ(seams::RandomDrawsLeft(), 3u);
            EXPECT_TRUE(polygonsFilled.empty());
            EXPECT_TRUE(soundsPlayed.empty());
            EXPECT_EQ(w->TM2()->Period(), 5000) << "the period of the last crack stays";
            EXPECT_EQ(scriptsRun, (std::vector<ScriptRun>{{"macsay.scpt", {"cockloch!", "Albert"}}}));
            for (const QPoint at : {QPoint(0, 0), QPoint(320, 240), QPoint(639, 479)}) {
                EXPECT_EQ(MaskPixel(at.x(), at.y()), kRepaint) << at.x() << ", " << at.y();
            }
        }
    }
}

TEST_F(GlassTest, ACrackTickCracksWithinTheMarginsAndSetsATruncatedPeriod) {
    // The place is the draw times the screen size less 150, and the period is 100 plus the draw
    // times 15000, each cut to a whole number. So 0.25 * 490 = 122.5 gives 122, and 0.999999 gives
    // 15099.985, hence 15099: the upper limits are never reached.
    const struct {
        double rx, ry, rp;
        Integer x, y, period;
    } cases[] = {
        {0, 0, 0, 0, 0, 100},
        {0.25, 0.5, 0.75, 122, 165, 11350},  // three different draws: x, then y, then the period
        {0.999999, 0.999999, 0.999999, kScreenWidth - 151, kScreenHeight - 151, 15099},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "draws " << c.rx << ", " << c.ry << ", " << c.rp);
        polygonsFilled.clear();
        // The previous case's crack raised the counter; starting from 0 keeps every case on the
        // cracking branch.
        w->refreshT = 0;
        seams::ScriptRandom({c.rx, c.ry, c.rp});
        // Every spike at angle 0 and short: the first corner lies 50 below the centre.
        seams::ScriptRnd(std::vector<double>(12, 0.0));
        w->TM2_Action(w->TM2());
        ASSERT_FALSE(polygonsFilled.empty());
        EXPECT_EQ(polygonsFilled[0][1], c.x);
        EXPECT_EQ(polygonsFilled[0][2], c.y + 50);
        EXPECT_EQ(w->TM2()->Period(), c.period);
        EXPECT_FALSE(w->TM2()->Running()) << "a timer created off stays off";
    }
}

// The crash sound is tried once per run: this test needs a process of its own, as ctest gives every test.
TEST_F(GlassTest, WithoutTheCrashSoundNoCrackIsEverDrawn) {
    const std::string original = bundle->ResourcesPath() + "/Gachan.aiff";
    const std::string saved = bundle->ResourcesPath() + "/../Gachan.saved";
    std::filesystem::rename(original, saved);
    const QRgb untouched = MaskPixel(100, 100);
    const Color foreColor = MaskForeColor();

    const struct {
        const char* through;
        std::function<void(class MW&)> crack;
    } cases[] = {
        {"GlassBrake, the file missing", [](class MW& w) { w.GlassBrake(100, 100); }},
        {"the release", [](class MW& w) { w.Event_MouseUp(100, 100); }},
        {"the second timer", [](class MW& w) { w.TM2_Action(w.TM2()); }},
        {"GlassBrake, the file back", [](class MW& w) { w.GlassBrake(100, 100); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.through);
        // The order of the cases matters: the last one restores the file first and must still
        // fail, because the failed first attempt is not repeated.
        if (std::string(c.through).ends_with("back")) std::filesystem::rename(saved, original);
        // Aims the second timer's crack at the mask pixel being watched, about (100, 100); the
        // other cases leave these draws unused.
        seams::ScriptRandom({100.0 / (kScreenWidth - 150), 100.0 / (kScreenHeight - 150), 0.5});
        // The exception has to come before any effect of the crack: no polygon, no change of
        // colour, and for the timer neither a step of refreshT nor a new period.
        EXPECT_THROW(c.crack(*w), NilObjectException);
        EXPECT_TRUE(polygonsFilled.empty());
        EXPECT_TRUE(soundsPlayed.empty());
        EXPECT_EQ(MaskPixel(100, 100), untouched);
        EXPECT_EQ(MaskForeColor(), foreColor);
        EXPECT_EQ(w->refreshT, 0);
        EXPECT_EQ(w->TM2()->Period(), 5000);
    }
}

}  // namespace
}  // namespace prank
