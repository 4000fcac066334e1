#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <thread>

#include "DisplayConnection.h"
#include "ImageCompare.h"
#include "OverlayRun.h"

namespace testsupport {
namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// The screen's colour where the glass lies over a plain colour through a mask pixel of grey level m.
QRgb ThroughGlass(QRgb below, int m) {
    const QRgb glass = qRgb(0, 25, 200);
    auto channel = [m](int over, int under) { return (over * (255 - m) + under * m + 127) / 255; };
    return qRgb(channel(qRed(glass), qRed(below)), channel(qGreen(glass), qGreen(below)),
                channel(qBlue(glass), qBlue(below)));
}

bool Near(QRgb a, QRgb b, int tolerance = 3) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

int PixelsNear(const QImage& shot, QRgb colour) {
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) count += Near(shot.pixel(x, y), colour) ? 1 : 0;
    }
    return count;
}

// Whether the pixel is glass through some mix of the two mask greys: near the line from one colour to the
// other, as at a crack's edge.
bool Between(QRgb pixel, QRgb from, QRgb to) {
    const double d[] = {double(qRed(to) - qRed(from)), double(qGreen(to) - qGreen(from)),
                        double(qBlue(to) - qBlue(from))};
    const double p[] = {double(qRed(pixel) - qRed(from)), double(qGreen(pixel) - qGreen(from)),
                        double(qBlue(pixel) - qBlue(from))};
    const double t = std::clamp(
        (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 0.0, 1.0);
    return std::hypot(p[0] - t * d[0], p[1] - t * d[1], p[2] - t * d[2]) <= 6;
}

// Pixels of the crack colour, leaving out every 16 by 16 cell next to one that holds anything other than the
// glass: the creatures where they are now.
int CrackPixelsAwayFromCreatures(const QImage& shot, QRgb tint, QRgb crack) {
    constexpr int kCell = 16;
    const int columns = (shot.width() + kCell - 1) / kCell;
    const int rows = (shot.height() + kCell - 1) / kCell;
    std::vector<bool> creature(static_cast<std::size_t>(columns * rows));
    std::vector<int> cracked(creature.size());
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            const std::size_t cell = static_cast<std::size_t>(y / kCell * columns + x / kCell);
            if (Near(pixel, crack)) ++cracked[cell];
            if (!Between(pixel, tint, crack)) creature[cell] = true;
        }
    }
    int count = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            bool nearCreature = false;
            for (int r = std::max(row - 1, 0); r <= std::min(row + 1, rows - 1); ++r) {
                for (int c = std::max(column - 1, 0); c <= std::min(column + 1, columns - 1); ++c) {
                    nearCreature = nearCreature || creature[static_cast<std::size_t>(r * columns + c)];
                }
            }
            if (!nearCreature) count += cracked[static_cast<std::size_t>(row * columns + column)];
        }
    }
    return count;
}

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
        return Pointer({"mousemove", std::to_string(x), std::to_string(y), "click", "--repeat",
                        std::to_string(repeat), "--delay", "40", "1"});
    }
    // Clicks once the overlay has painted and waits for the crack: what changed in the square of that half
    // side around the point, once more than that many pixels have.
    Difference CrackAfterClick(int x, int y, int halfSide, int atLeast) {
        const QImage before = ScreenOnceOverlaid();
        Click(x, y);
        const QRect around(x - halfSide, y - halfSide, 2 * halfSide, 2 * halfSide);
        Difference crack;
        WaitUntil(
            [&] {
                crack = Compare(display->Screenshot(), before, 8, around);
                return crack.count > atLeast;
            },
            5s);
        return crack;
    }
    // One xdotool command chain, so that its steps keep their timing.
    ProcessResult Pointer(std::vector<std::string> steps) {
        steps.insert(steps.begin(), "/usr/bin/xdotool");
        return display->Client(std::move(steps));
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
    const Difference crack = CrackAfterClick(400, 300, 45, 500);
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

TEST_F(OverlayEndToEnd, AtScale2ACrackIsDrawnInTheScreensUnits) {
    // With every draw at its lowest the crack is one triangle with its corners 50 units from the release
    // point, at the angles 0, 2 and 4: about 1.29 × 50 × 50 square units. No creature comes near it.
    constexpr double kTriangle = 1.287 * 50 * 50;
    constexpr int kScale = 2;
    Start(KUMO_LOWEST_DRAWS_BUNDLE, {{"QT_FONT_DPI", std::to_string(96 * kScale)}});
    const Difference crack = CrackAfterClick(1000, 300, 250, static_cast<int>(kTriangle));
    std::printf("at scale %d the crack covers %d pixels\n", kScale, crack.count);
    EXPECT_NEAR(crack.count, kTriangle * kScale * kScale, 0.1 * kTriangle * kScale * kScale)
        << "box " << crack.box.x() << "," << crack.box.y() << " " << crack.box.width() << "x"
        << crack.box.height();
}

TEST_F(OverlayEndToEnd, ADoubleClickEndsTheRunWithZero) {
    Start(KumoBundle());
    Click(600, 400, 2);
    ProcessResult result = run->Finish(3s);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0) << result.err;
}

TEST_F(OverlayEndToEnd, PressesMoreThan20TicksApartDoNotQuitThoughTheSecondComesAsADoubleClick) {
    // 0.38 s from press to press is 22.8 ticks, within the toolkit's double-click interval of 0.4 s. The
    // program reads the ticks as it handles each press, so on a busy machine the first may be handled up to
    // 46 ms later than the second and still count 20 ticks or more before it. A click of its own waits after
    // the release; a press and a release do not.
    const std::vector<std::string> twoPresses = {"mousemove", "600",     "400",   "mousedown", "1",
                                                 "mouseup",   "1",       "sleep", "0.38",      "mousedown",
                                                 "1",         "mouseup", "1"};
    Start(KumoBundle());
    ScreenOnceOverlaid();  // start-up's first paint no longer holds the first press back
    Pointer(twoPresses);
    EXPECT_FALSE(run->Program().WaitFor(1500ms)) << "the program ended: " << run->Program().ErrSoFar();
    // A third press soon after the second quits: the second counted as a press.
    std::vector<std::string> threePresses = twoPresses;
    threePresses.insert(threePresses.end(), {"sleep", "0.1", "mousedown", "1", "mouseup", "1"});
    Pointer(threePresses);
    ProcessResult result = run->Finish(3s);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0) << result.err;
}

// Without a window manager the keys typed over the window reach it before its focus does, so the key comes
// the moment the window is mapped.
TEST_F(OverlayEndToEnd, ControlQEndsTheRunWithZeroFromTheMomentTheWindowShows) {
    constexpr xcb_keysym_t kQ = 'q';
    DisplayConnection watcher(display->Name());
    watcher.WatchRoot(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    run = std::make_unique<OverlayRun>(*display, KumoBundle());
    const std::optional<xcb_generic_event_t> mapped = watcher.WaitForEvent(XCB_MAP_NOTIFY, 10s);
    ASSERT_TRUE(mapped) << "no window appeared: " << run->Program().ErrSoFar();
    watcher.SendKey(reinterpret_cast<const xcb_map_notify_event_t&>(*mapped).window, kQ,
                    XCB_MOD_MASK_CONTROL);
    ProcessResult result = run->Finish(3s);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0) << result.err;
}

// Without a window manager the focus goes back to the root window when another client unmaps the window, and
// stays there when it maps it again; the keys typed over the window still reach it.
TEST_F(OverlayEndToEnd, ControlQEndsTheRunWithZeroAfterAnotherClientUnmapsTheWindowAndMapsItAgain) {
    Start(KumoBundle());
    ScreenOnceOverlaid();
    // The pause lets the window see its focus go before it is mapped again.
    Pointer(
        {"windowunmap", "--sync", *window, "sleep", "0.5", "windowmap", "--sync", *window, "key", "ctrl+q"});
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
    // On plain yellow the glass seen through the mask's grey 220 and through a crack's green are two colours
    // that the cockroaches do not bring.
    constexpr QRgb kYellow = qRgb(255, 255, 0);
    const QRgb tint = ThroughGlass(kYellow, 220);
    const QRgb crack = ThroughGlass(kYellow, 149);
    known = QImage(kWidth, kHeight, QImage::Format_RGB32);
    known.fill(kYellow);
    display->ShowOnRoot(known);
    // The window is made after this moment, and TM2's first tick comes five seconds after the window.
    const auto started = std::chrono::steady_clock::now();
    Start(CockBundle());
    const QImage first = ScreenOnceOverlaid();
    EXPECT_GT(PixelsNear(first, tint), kWidth * kHeight / 2) << "the glass tints the whole screen";

    int seenEarly = 0;
    for (;;) {
        const QImage shot = display->Screenshot();
        if (std::chrono::steady_clock::now() - started > 4900ms) break;
        seenEarly = std::max(seenEarly, CrackPixelsAwayFromCreatures(shot, tint, crack));
    }
    EXPECT_EQ(seenEarly, 0) << "a crack before five seconds";
    int most = 0;
    const bool seen = WaitUntil(
        [&] {
            most = std::max(most, CrackPixelsAwayFromCreatures(display->Screenshot(), tint, crack));
            return most > 100;
        },
        10s);
    EXPECT_TRUE(seen) << "no crack appeared by itself; at most " << most << " pixels of the crack colour";
}

}  // namespace
}  // namespace testsupport
