/*
 * Checks the overlay window through its life: the field values of a new object, the settings and
 * timers applied on construction, what the open event sets up, and the release of references at
 * the end. Screen size, random numbers, scripts and the screen shot are supplied by the test,
 * which makes the results exact. Some tests let OpenWindow do everything, while others create the
 * object and call Event_Open themselves. The failure cases read the fields afterwards to show how
 * far opening had come, so they depend on the order of steps inside it.
 */
#include "DesignTimeSettings.h"
#include "OverlayFixture.h"
#include "PictureChecks.h"
#include "menus/Menu.h"
#include "overlay/TimerControl.h"
#include "platform/Cast.h"
#include "platform/OutOfBoundsException.h"
#include "resources/KumoResources.h"

namespace prank {
namespace {

using WindowTest = OverlayFixture;

void ExpectAllReferencesNil(const class MW& w) {
    EXPECT_EQ(w.BGMask, nullptr);
    EXPECT_EQ(w.BGpic, nullptr);
    EXPECT_EQ(w.cockX, nullptr);
    EXPECT_EQ(w.cockY, nullptr);
    EXPECT_EQ(w.dClick, nullptr);
    EXPECT_EQ(w.cockPic, nullptr);
    EXPECT_EQ(w.cockB, nullptr);
    EXPECT_EQ(w.repeatT, nullptr);
    EXPECT_EQ(w.dirX, nullptr);
    EXPECT_EQ(w.dirY, nullptr);
    EXPECT_EQ(w.rd, nullptr);
    EXPECT_EQ(w.BGMaskBack, nullptr);
}

TEST_F(WindowTest, ANewWindowStartsWithItsArraysMadeAndEverythingElseZero) {
    auto w = New<class MW>();
    for (const Ref<Array<Integer>>& array :
         {w->cockX, w->cockY, w->dClick, w->cockB, w->repeatT, w->dirX, w->dirY}) {
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->Items(), (std::vector<Integer>{0, 0}));
    }
    ASSERT_NE(w->cockPic, nullptr);
    // A vector built from a size alone holds null references, so this expects four entries with no
    // picture in any of them.
    EXPECT_EQ(w->cockPic->Items(), (std::vector<Ref<Picture>>(4)));
    EXPECT_EQ(w->refreshT + w->ocockX + w->ocockY + w->selfWidth + w->selfHeight, 0);
    EXPECT_EQ(w->BGMaskColor, Color{});
    EXPECT_EQ(w->BGMask, nullptr);
    EXPECT_EQ(w->BGpic, nullptr);
    EXPECT_EQ(w->rd, nullptr);
    EXPECT_EQ(w->BGMaskBack, nullptr);
}

TEST_F(WindowTest, TheFinaliserLetsGoOfEveryReferenceWhetherOrNotOpenRan) {
    auto fresh = New<class MW>();
    // This window was never opened, so most of its picture references are already null and the
    // finaliser has to accept that.
    fresh->__Exit();
    ExpectAllReferencesNil(*fresh);
    Ref<class MW> opened = OpenWindow();
    opened->__Exit();
    ExpectAllReferencesNil(*opened);
}

TEST_F(WindowTest, TheSettingsBlocksHoldTheDesignTimeSettingsByteForByte) { ExpectDesignTimeSettings(kOff); }

TEST_F(WindowTest, ConstructionAppliesTheSettingsAndMakesTheThreeTimers) {
    Ref<class MW> w = OpenWindow();
    EXPECT_EQ(w->Title(), "Mirvolante");
    EXPECT_TRUE(w->FullScreen());
    EXPECT_FALSE(w->Resizeable());
    EXPECT_FALSE(w->MenuBarVisible());
    EXPECT_FALSE(w->HasCloseButton());
    EXPECT_EQ(w->MenuBar(), Menu());
    EXPECT_EQ(w->MenuBar(), App()->MenuBar()) << "the window and the application share one bar";

    const auto& controls = w->Controls();
    ASSERT_EQ(controls.size(), 3u);
    // The order of the rows matters: the controls are compared by position, and the same position
    // must equal each control's _Index. TM2 is the one timer that does not start running.
    const struct {
        const char* name;
        const char* className;
        Integer period;
        bool running;
        Ref<Timer> (MW::*accessor)();
    } expected[] = {
        {"TM1", "MW._wrapper_TM1", 200, true, &MW::TM1},
        {"TM2", "MW._wrapper_TM2", 5000, false, &MW::TM2},
        {"TM3", "MW._wrapper_TM3", 7000, true, &MW::TM3},
    };
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto& [name, control] = controls[i];
        EXPECT_EQ(name, expected[i].name);
        EXPECT_EQ(control->Class()->name, expected[i].className);
        // Calling through a member pointer lets the table pair each name with its accessor, so an
        // accessor that returned a different timer would be caught.
        Ref<Timer> timer = ((*w).*expected[i].accessor)();
        EXPECT_EQ(timer, control) << "the accessor finds the very control";
        EXPECT_EQ(((*w).*expected[i].accessor)(), timer);
        EXPECT_EQ(timer->Period(), expected[i].period) << name;
        EXPECT_EQ(timer->Running(), expected[i].running) << name;
        EXPECT_EQ(Cast<_PaneChild>(control)->Window(), w);
        EXPECT_EQ(Cast<_PaneChild>(control)->_Index(), static_cast<Integer>(i));
    }
}

TEST_F(WindowTest, OpenCoversTheMainScreenAndSetsTheCreaturesUp) {
    // The 9 is used up by the mask colour choice and selects white; the 77 is a spare that must
    // still be queued afterwards, proving that there was no second draw.
    seams::ScriptRandom({9, 77});
    Ref<class MW> w = OpenWindow();
    EXPECT_EQ(seams::RandomDrawsLeft(), 1u) << "Open draws exactly one number";
    EXPECT_EQ(w->Left(), 0);
    EXPECT_EQ(w->Top(), 0);
    EXPECT_EQ(w->Width(), kScreenWidth);
    EXPECT_EQ(w->Height(), kScreenHeight);
    EXPECT_EQ(w->selfWidth, kScreenWidth);
    EXPECT_EQ(w->selfHeight, kScreenHeight);
    for (const Ref<Picture>& picture : {w->BGpic, w->BGMask, w->BGMaskBack}) {
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width(), kScreenWidth);
        EXPECT_EQ(picture->Height(), kScreenHeight);
    }
    // These two compare references, not pixels: the backdrop is the very picture in BGpic, and the
    // mask of BGMask is the very picture in BGMaskBack.
    EXPECT_EQ(w->Backdrop(), w->BGpic);
    EXPECT_EQ(w->BGMask->Mask(false), w->BGMaskBack);
    EXPECT_EQ(w->dirX->Items(), (std::vector<Integer>{0, 15}));
    EXPECT_EQ(w->dirY->Items(), (std::vector<Integer>{-20, 15}));
    EXPECT_EQ(w->cockX->Items(), (std::vector<Integer>{0, -300}));
    EXPECT_EQ(w->cockY->Items(), (std::vector<Integer>{-300, 0}));
    EXPECT_EQ(w->cockB->Items(), (std::vector<Integer>{0, 0}));
    // The order of the four pictures is fixed, and the resource numbers jump from 1 to 6; the loop
    // below also checks the content, so a wrong picture behind a right accessor would be noticed.
    EXPECT_EQ(w->cockPic->Items(), (std::vector<Ref<Picture>>{Kumo0(), Kumo1(), Kumo6(), Kumo7()}));
    for (const auto& [entry, name] : {std::pair{0, "Kumo0"}, {1, "Kumo1"}, {2, "Kumo6"}, {3, "Kumo7"}}) {
        EXPECT_TRUE(ShowsResource((*w->cockPic)(entry), name));
    }
    EXPECT_EQ(PixelOf(w->BGMask, 5, 5), qRgb(0, 25, 200));
    EXPECT_EQ(PixelOf(w->BGMaskBack, 5, 5), qRgb(255, 255, 255)) << "the grey 256 counts as 255";
    // The sampled pixel has different x and y, so a copy with swapped axes or an offset is likely
    // to show.
    EXPECT_EQ(PixelOf(w->BGpic, 7, 3), ScreenShot->_Data().Image().pixel(7, 3));
    EXPECT_EQ(scriptsRun, (std::vector<ScriptRun>{{"SetVolume", {"2"}}}));
}

TEST_F(WindowTest, DuringTheRunATickThatRaisesIsToldOnceByItsHandlersName) {
    Ref<class MW> w = OpenWindow();
    // Without a screen shot the TM1 action raises on each tick, which is the failure that this
    // test wants reported.
    ScreenShot = nullptr;
    // The running flag must be set for the error to be reported rather than thrown into the test,
    // and it is cleared again before the checks.
    seams::SetRunning(true);
    ::testing::internal::CaptureStderr();
    w->TM1()->_Fire();
    w->TM1()->_Fire();
    const std::string err = ::testing::internal::GetCapturedStderr();
    seams::SetRunning(false);
    // Two ticks failed, but a single line is expected, since a repeated failure of the same
    // handler is not told again.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("unhandled NilObjectException in MW.TM1_Action"), std::string::npos) << err;
}

TEST_F(WindowTest, TheFirstDrawPicksTheMaskColour) {
    const Color white = RGB(255, 255, 255);
    // The index is the number drawn: 0 to 5 pick six distinct colours and 6 to 14 all give white,
    // so white comes up for nine of the fifteen draws.
    const Color colours[] = {RGB(255, 0, 0),
                             RGB(0, 255, 0),
                             RGB(0, 0, 255),
                             RGB(255, 255, 0),
                             RGB(255, 0, 255),
                             RGB(0, 255, 255),
                             white,
                             white,
                             white,
                             white,
                             white,
                             white,
                             white,
                             white,
                             white};
    for (Integer r = 0; r <= 14; ++r) {
        seams::ScriptRandom({static_cast<double>(r)});
        // A new window per draw keeps one round from seeing the colour left by the round before.
        auto w = New<class MW>();
        w->Event_Open();
        EXPECT_EQ(w->BGMaskColor, colours[r]) << "r = " << r;
    }
}

TEST_F(WindowTest, WithoutAScreenShotOpenEndsBeforeTheBackdropAndTheVolume) {
    ScreenShot = nullptr;
    auto w = New<class MW>();
    // Calling the event directly lets the exception reach the test. The checks that follow trace
    // the order of the steps: the random source and BGpic exist already, while the backdrop, the
    // masks, the creature pictures and the volume script come later.
    EXPECT_THROW(w->Event_Open(), NilObjectException);
    EXPECT_NE(w->rd, nullptr);
    EXPECT_NE(w->BGpic, nullptr);
    EXPECT_EQ(w->Backdrop(), nullptr);
    EXPECT_EQ(w->BGMask, nullptr);
    EXPECT_EQ(w->BGMaskBack, nullptr);
    EXPECT_EQ(w->cockPic->Items(), (std::vector<Ref<Picture>>(4)));
    EXPECT_TRUE(scriptsRun.empty());
}

TEST_F(WindowTest, AScreenTooWideForAPictureGivesTheOutOfBoundsMessage) {
    // 40000 lies above the picture limit of 32767, while the height of 480 is valid, so the width
    // alone causes the failure.
    seams::SetMainScreenSize(std::pair<Integer, Integer>{40000, 480});
    auto w = New<class MW>();
    // A try block is used instead of EXPECT_THROW because the message itself has to be checked.
    try {
        w->Event_Open();
        ADD_FAILURE() << "Open completed";
    } catch (const OutOfBoundsException& e) {
        EXPECT_EQ(e.Message(), "Width/Height needs to be in the range 1-32767");
    }
    EXPECT_EQ(w->BGpic, nullptr);
    // The width was stored before the picture was attempted, so it stays at 40000 although BGpic
    // is still null.
    EXPECT_EQ(w->selfWidth, 40000);
}

}  // namespace
}  // namespace prank
