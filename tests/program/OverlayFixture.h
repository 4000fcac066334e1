#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "TempBundle.h"
#include "XvfbDisplay.h"
#include "app/App.h"
#include "app/Module1.h"
#include "app/Startup.h"
#include "overlay/MW.h"
#include "platform/FolderItem.h"
#include "platform/OutOfBoundsException.h"
#include "platform/Runtime.h"
#include "platform/TestSeams.h"
#include "platform/internal/PictureData.h"

namespace prank {

// The overlay window on the offscreen platform, in a bundle of its own: the deliverable's pictures and
// sounds, and scripts that only record that they ran. The main screen and the capture are the test's.
class OverlayFixture : public ProgramFixture {
  protected:
    static constexpr Integer kScreenWidth = 640;
    static constexpr Integer kScreenHeight = 480;

    OverlayFixture() : ProgramFixture(kScreenWidth, kScreenHeight) {}

    void SetUp() override {
        ProgramFixture::SetUp();
        const std::string ownResources = _GetApplicationBundleResources()->NativePath().string();
        bundle = std::make_unique<testsupport::TempBundle>();
        bundle->CopyResourcesFrom(ownResources);
        bundle->AddRecordingScript("SetVolume");
        bundle->AddRecordingScript("macsay.scpt");
        seams::SetRecorder(Recording());
        _NewAppInstance();
        ScreenShot = New<Picture>(kScreenWidth, kScreenHeight);
        ScreenShot->_Data().Image() = testsupport::KnownPicture(kScreenWidth, kScreenHeight);
    }

    void TearDown() override {
        ProgramFixture::TearDown();
        bundle.reset();
    }

    // The window as start-up makes it: constructed, shown and opened.
    Ref<class MW> OpenWindow() { return MW(); }

    // What the fixture records; a test may add to a callback and set it again.
    seams::Recorder Recording() {
        return {
            .soundPlayed = [this](const std::string& file) { soundsPlayed.push_back(file); },
            .scriptRun =
                [this](const std::string& file, const std::vector<std::string>& arguments) {
                    scriptsRun.push_back({file, arguments});
                },
            .quitRequested = [this](Integer code) { quitRequests.push_back(code); },
            .polygonFilled = [this](const std::vector<Integer>& points) { polygonsFilled.push_back(points); },
        };
    }

    struct ScriptRun {
        std::string file;
        std::vector<std::string> arguments;
        bool operator==(const ScriptRun&) const = default;
    };

    std::unique_ptr<testsupport::TempBundle> bundle;
    std::vector<std::string> soundsPlayed;
    std::vector<ScriptRun> scriptsRun;
    std::vector<Integer> quitRequests;
    std::vector<std::vector<Integer>> polygonsFilled;
};

// The bounds a draw from rd asks InRange for: a scripted draw outside them raises, so a draw at each end that
// passes and one beyond either end that raises show them.
inline void ExpectDrawnWithin(Integer low, Integer high, const std::function<void(Integer drawn)>& act) {
    for (const Integer drawn : {low, high}) EXPECT_NO_THROW(act(drawn)) << "drawing " << drawn;
    for (const Integer drawn : {low - 1, high + 1}) {
        EXPECT_THROW(act(drawn), OutOfBoundsException) << "drawing " << drawn;
    }
}

inline QRgb PixelOf(const Ref<Picture>& picture, int x, int y) {
    return picture->_Data().Image().pixel(x, y);
}

}  // namespace prank
