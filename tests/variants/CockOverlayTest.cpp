/*
 * Drives the overlay window by hand and checks what its timers, pictures, sounds and scripts do.
 * Each test gets a fresh window from SetUp and calls timer actions directly or fires the timer, so
 * it need not wait for real periods. Random draws are scripted where a result depends on them, and
 * the fixture's records of sounds, polygons and scripts show the effects.
 */
#include <array>

#include "DesignTimeSettings.h"
#include "OverlayFixture.h"
#include "PictureChecks.h"
#include "variants/CockResources.h"

namespace prank {
namespace {

std::string Cock(int number) { return "Cock" + std::to_string(number); }

constexpr QRgb kRepaint = qRgb(0, 210, 0);

class CockOverlayTest : public OverlayFixture {
  protected:
    // The base fixture has to be set up before a window can be opened on it.
    void SetUp() override {
        OverlayFixture::SetUp();
        w = OpenWindow();
    }

    Ref<class MW> w;
};

TEST_F(CockOverlayTest, AllThreeTimersRunTheSecondEveryFiveSeconds) {
    const struct {
        const char* name;
        Ref<Timer> (MW::*accessor)();
        Integer period;
    } timers[] = {{"TM1", &MW::TM1, 200}, {"TM2", &MW::TM2, 5000}, {"TM3", &MW::TM3, 7000}};
    for (const auto& t : timers) {
        SCOPED_TRACE(t.name);
        Ref<Timer> timer = ((*w).*t.accessor)();
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->RunMode(), 2);
        EXPECT_TRUE(timer->Running());
        EXPECT_EQ(timer->Period(), t.period);
    }
}

TEST_F(CockOverlayTest, OpenFillsTheMaskWithGrey220AndTakesTheCockroaches) {
    // Two opposite corners and the middle stand for the whole mask.
    for (const QPoint at : {QPoint(0, 0), QPoint(320, 240), QPoint(639, 479)}) {
        EXPECT_EQ(PixelOf(w->BGMaskBack, at.x(), at.y()), qRgb(220, 220, 220));
    }
    EXPECT_EQ(w->cockPic->Items(), (std::vector<Ref<Picture>>{Cock0(), Cock1(), Cock6(), Cock7()}));
    // Each slot owns two neighbouring entries: 0 and 1 for slot 0, 2 and 3 for slot 1.
    for (const auto& [entry, name] : {std::pair{0, "Cock0"}, {1, "Cock1"}, {2, "Cock6"}, {3, "Cock7"}}) {
        EXPECT_TRUE(ShowsResource((*w->cockPic)(entry), name));
    }
}

TEST_F(CockOverlayTest, EachCockroachAccessorOpensThePictureOfItsOwnName) {
    ExpectEachOpensItsOwnPicture({Cock0, Cock1, Cock2, Cock3, Cock4, Cock5, Cock6, Cock7, Cock8, Cock9,
                                  Cock10, Cock11, Cock12, Cock13, Cock14, Cock15},
                                 "Cock");
}

TEST_F(CockOverlayTest, TheSettingsBlocksAreKumoOverlaysButForTM2Running) {
    ExpectDesignTimeSettings(kRepeating);
}

TEST_F(CockOverlayTest, ATickLaysTheCaptureThenTheTintedGlassThenSlot0ThenSlot1) {
    EXPECT_TRUE(TickOverlappingOverACrackLaysTheLayersInOrder(*w, "Cock"));
}

TEST_F(CockOverlayTest, AReEntryTakesTheCockroachesOfItsHeading) {
    // Slot 0's rows lead to headings 0, 1, 2, 7; slot 1's to 3, 4, 5, 6.
    const struct {
        // The scripted draws are k, then drawn. The first picture is twice the heading: slot 1,
        // row 2 leads to heading 5, so entries 2 and 3 must show Cock10 and Cock11.
        Integer slot, k, drawn;
        int firstPicture;
    } cases[] = {
        {0, 0, 3, 0}, {0, 1, 0, 2}, {0, 2, 3, 4},  {0, 3, 5, 14},
        {1, 0, 0, 6}, {1, 1, 2, 8}, {1, 2, 4, 10}, {1, 3, 2, 12},
    };
    for (const auto& c : cases) {
        // The slot under test is put far outside the screen, slot 0 by its y and slot 1 by its x,
        // while the other stays at 100, 100.
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << ", row " << c.k);
        (*w->cockX)(0) = 100;
        (*w->cockY)(0) = c.slot == 0 ? -1000 : 100;
        (*w->cockX)(1) = c.slot == 1 ? -1000 : 100;
        (*w->cockY)(1) = 100;
        (*w->repeatT)(0) = 5;
        seams::ScriptRandom({static_cast<double>(c.k), static_cast<double>(c.drawn)});
        w->TM1_Action(w->TM1());
        EXPECT_TRUE(ShowsResource((*w->cockPic)(2 * c.slot), Cock(c.firstPicture)));
        EXPECT_TRUE(ShowsResource((*w->cockPic)(2 * c.slot + 1), Cock(c.firstPicture + 1)));
    }
}

TEST_F(CockOverlayTest, TheScreamIsTheWav) {
    // The one scripted draw must come back as the timer's new period.
    seams::ScriptRandom({1234});
    w->TM3_Action(w->TM3());
    EXPECT_EQ(soundsPlayed, std::vector<std::string>{"scream0.wav"});
    EXPECT_EQ(w->TM3()->Period(), 1234);
}

TEST_F(CockOverlayTest, TheSecondTimerCracksTwentyOneTimesThenPaintsOverAndSpeaksOnTheTwentySecondTick) {
    // Scripts run before this point must not count. Sounds are not cleared: the counts below also
    // require that opening the window played none.
    scriptsRun.clear();
    Ref<Timer> tm2 = w->TM2();
    for (Integer tick = 1; tick <= 21; ++tick) {
        tm2->_Fire();
        ASSERT_EQ(w->refreshT, tick);
        ASSERT_EQ(soundsPlayed.size(), static_cast<std::size_t>(tick)) << "one crash per crack";
        ASSERT_EQ(polygonsFilled.size(), static_cast<std::size_t>(2 * tick));
        ASSERT_TRUE(scriptsRun.empty()) << "tick " << tick;
    }
    const Integer lastCrackPeriod = tm2->Period();
    // The period after a crack is random, from 100 up to but not including 15100, so only its
    // range can be checked.
    EXPECT_GE(lastCrackPeriod, 100);
    EXPECT_LT(lastCrackPeriod, 15100);

    tm2->_Fire();
    EXPECT_EQ(w->refreshT, 0);
    EXPECT_EQ(scriptsRun, (std::vector<ScriptRun>{{"macsay.scpt", {"cockloch!", "Albert"}}}));
    EXPECT_EQ(soundsPlayed.size(), 21u) << "the repaint makes no crash";
    // The repaint tick must leave the period as the last crack set it.
    EXPECT_EQ(tm2->Period(), lastCrackPeriod);
    const QImage& mask = w->BGMaskBack->_Data().Image();
    // Every seventh pixel both ways is sampled, which keeps the check quick yet spread over the
    // whole mask.
    for (int y = 0; y < mask.height(); y += 7) {
        for (int x = 0; x < mask.width(); x += 7) ASSERT_EQ(mask.pixel(x, y), kRepaint) << x << ", " << y;
    }

    tm2->_Fire();
    EXPECT_EQ(w->refreshT, 1) << "the next cycle begins";
}

}  // namespace
}  // namespace prank
