#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "ImageCompare.h"
#include "OverlayRun.h"

namespace testsupport {
namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

class OverlayEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        display = std::make_unique<XvfbDisplay>(kWidth, kHeight);
        known = KnownPicture(kWidth, kHeight);
        display->ShowOnRoot(known);
    }

    void Start(const std::string& bundle, Process::Environment extra = {}) {
        run = std::make_unique<OverlayRun>(*display, bundle, std::move(extra));
        window = run->WaitForWindow();
        ASSERT_TRUE(window) << "no window appeared: " << run->Program().ErrSoFar();
    }

    // Waits until the screen no longer shows the root picture: the overlay has painted.
    QImage ScreenOnceOverlaid() {
        QImage shot;
        WaitUntil(
            [&] {
                shot = display->Screenshot();
                return Compare(shot, known).count > 0;
            },
            10s);
        return shot;
    }

    ProcessResult Click(int x, int y, int repeat = 1) {
        return display->Client({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y),
                                "click", "--repeat", std::to_string(repeat), "--delay", "40", "1"});
    }

    std::unique_ptr<XvfbDisplay> display;
    QImage known;
    std::unique_ptr<OverlayRun> run;
    std::optional<std::string> window;
};

TEST_F(OverlayEndToEnd, TheWindowCoversTheScreenWithTheCaptureAndTheWeb) {
    Start(KumoBundle());
    ProcessResult geometry = display->Client({"/usr/bin/xdotool", "getwindowgeometry", *window});
    EXPECT_NE(geometry.out.find("Position: 0,0"), std::string::npos) << geometry.out;
    EXPECT_NE(geometry.out.find("Geometry: 1280x800"), std::string::npos) << geometry.out;
    ProcessResult name = display->Client({"/usr/bin/xdotool", "getwindowname", *window});
    EXPECT_EQ(name.out, "Mirvolante\n");

    const QImage shot = ScreenOnceOverlaid();
    const Difference fromExpected = Compare(shot, CaptureWithWeb(known));
    EXPECT_LE(fromExpected.count, kCreatureArea)
        << "only the creatures may differ; box " << fromExpected.box.x() << "," << fromExpected.box.y() << " "
        << fromExpected.box.width() << "x" << fromExpected.box.height();
}

TEST_F(OverlayEndToEnd, TheCreaturesMoveOverTheScreen) {
    Start(KumoBundle());
    const QImage background = CaptureWithWeb(known);
    std::optional<QRect> firstSeen;
    bool moved = false;
    WaitUntil(
        [&] {
            const Difference creatures = Compare(display->Screenshot(), background);
            if (creatures.count == 0) return false;
            EXPECT_LE(creatures.count, kCreatureArea) << "the glass stays invisible under a white mask";
            if (!firstSeen) {
                firstSeen = creatures.box;
                return false;
            }
            moved = creatures.box != *firstSeen;
            return moved;
        },
        20s);
    EXPECT_TRUE(moved) << "no creature was seen moving";
}

TEST_F(OverlayEndToEnd, AReleaseCracksTheGlassThereWithACrash) {
    const std::string audio = MakeTempDir("audio") + "/out.raw";
    Start(KumoBundle(), {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio}});
    const QImage before = ScreenOnceOverlaid();
    Click(400, 300);
    const QRect aroundPoint(400 - 45, 300 - 45, 90, 90);
    Difference crack;
    WaitUntil(
        [&] {
            crack = Compare(display->Screenshot(), before, 8, aroundPoint);
            return crack.count > 500;
        },
        5s);
    EXPECT_GT(crack.count, 500) << "the crack shows around the release point";
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::string samples = ReadFile(audio);
            return samples.find_first_not_of('\0') != std::string::npos;
        },
        5s))
        << "the crash reached the audio output";
    EXPECT_TRUE(run->Program().Running()) << "a single press does not quit";
}

TEST_F(OverlayEndToEnd, ADoubleClickEndsTheRunWithZero) {
    Start(KumoBundle());
    Click(600, 400, 2);
    ProcessResult result = run->Finish(3s);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0) << result.err;
}

TEST_F(OverlayEndToEnd, TwoPressesHalfASecondApartDoNotQuit) {
    Start(KumoBundle());
    Click(600, 400);
    std::this_thread::sleep_for(500ms);
    Click(600, 400);
    EXPECT_FALSE(run->Program().WaitFor(1500ms)) << "the program ended: " << run->Program().ErrSoFar();
}

TEST_F(OverlayEndToEnd, ControlQEndsTheRunWithZero) {
    Start(KumoBundle());
    display->Client({"/usr/bin/xdotool", "key", "--window", *window, "ctrl+q"});
    ProcessResult result = run->Finish(3s);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0) << result.err;
}

TEST_F(OverlayEndToEnd, UnderAWindowManagerTheWindowIsFullScreenAndItsCloseEndsTheRunWithZero) {
    display->StartWindowManager();
    Start(KumoBundle());
    EXPECT_TRUE(WaitUntil(
        [&] {
            return display->Client({"/usr/bin/xprop", "-id", *window, "_NET_WM_STATE"})
                       .out.find("_NET_WM_STATE_FULLSCREEN") != std::string::npos;
        },
        5s));
    std::this_thread::sleep_for(500ms);  // Open and the first ticks have run
    ProcessResult state = display->Client({"/usr/bin/xprop", "-id", *window, "_NET_WM_STATE"});
    EXPECT_NE(state.out.find("_NET_WM_STATE_FULLSCREEN"), std::string::npos) << state.out;
    ProcessResult geometry = display->Client({"/usr/bin/xwininfo", "-id", *window});
    EXPECT_NE(geometry.out.find("Absolute upper-left X:  0\n"), std::string::npos) << geometry.out;
    EXPECT_NE(geometry.out.find("Width: 1280\n"), std::string::npos) << geometry.out;
    display->Client({"/usr/bin/wmctrl", "-c", "Mirvolante"});
    ProcessResult result = run->Finish(5s);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0) << result.err;
}

TEST_F(OverlayEndToEnd, TheFirstScreamComesAboutSevenSecondsIn) {
    const std::string audio = MakeTempDir("audio") + "/out.raw";
    const auto start = std::chrono::steady_clock::now();
    Start(KumoBundle(), {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio}});
    const bool heard =
        WaitUntil([&] { return ReadFile(audio).find_first_not_of('\0') != std::string::npos; }, 12s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("the first scream was heard %.2f s after start\n", seconds);
    ASSERT_TRUE(heard);
    EXPECT_GT(seconds, 6.5);
    EXPECT_LT(seconds, 10.0);
}

TEST_F(OverlayEndToEnd, AfterTheRunTheClipboardStillHoldsTheScreenUntilAnotherProgramTakesIt) {
    Start(KumoBundle());
    Click(600, 400, 2);
    ASSERT_EQ(run->Finish(3s).status, 0);

    ProcessResult png =
        display->Client({"/usr/bin/xclip", "-selection", "clipboard", "-t", "image/png", "-o"});
    ASSERT_EQ(png.status, 0) << png.err;
    const QImage onClipboard = QImage::fromData(QByteArray::fromStdString(png.out));
    EXPECT_EQ(Compare(onClipboard, known).count, 0);

    ASSERT_FALSE(display->ProcessesNamed("screencapture").empty()) << "the clipboard's owner serves on";
    Process taker({"/usr/bin/xclip", "-selection", "clipboard", "-i", "-loops", "1", "/dev/null"},
                  display->Environment());
    EXPECT_TRUE(WaitUntil([&] { return display->ProcessesNamed("screencapture").empty(); }, 5s))
        << "the clipboard's background owner is still running";
}

TEST_F(OverlayEndToEnd, AClipboardOwnerThatDoesNotAnswerCostsABoundedWait) {
    Process owner({"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-i", "/dev/null"},
                  display->Environment());
    WaitUntil(
        [&] {
            return display->Client({"/usr/bin/xclip", "-selection", "clipboard", "-o"}, 2s).status == 0;
        },
        5s);
    owner.Signal(SIGSTOP);
    const auto start = std::chrono::steady_clock::now();
    OverlayRun bare(*display, KumoBundle(), {{"PATH", "/usr/bin:/bin"}});
    ProcessResult result = bare.Finish(30s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("with a clipboard owner that does not answer, start-up ended after %.1f s\n", seconds);
    owner.Signal(SIGCONT);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("NilObjectException in App.Opening"), std::string::npos) << result.err;
}

TEST_F(OverlayEndToEnd, CockOverlayCracksTheGlassByItself) {
    // On plain yellow a crack shows as far more blue, which no brown creature brings.
    known = QImage(kWidth, kHeight, QImage::Format_RGB32);
    known.fill(qRgb(255, 255, 0));
    display->ShowOnRoot(known);
    Start(CockBundle());
    const QImage first = ScreenOnceOverlaid();
    const Difference tint = Compare(first, known, 2);
    EXPECT_GT(tint.count, kWidth * kHeight / 2) << "the glass tints the whole screen";
    const auto cracked = [&](const QImage& shot) {
        int count = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (qBlue(shot.pixel(x, y)) - qBlue(first.pixel(x, y)) > 40) ++count;
            }
        }
        return count;
    };
    // The first crack comes five seconds in.
    int most = 0;
    const bool seen = WaitUntil(
        [&] {
            most = std::max(most, cracked(display->Screenshot()));
            return most > 100;
        },
        15s);
    EXPECT_TRUE(seen) << "no crack appeared by itself; at most " << most << " pixels turned blue";
}

}  // namespace
}  // namespace testsupport
