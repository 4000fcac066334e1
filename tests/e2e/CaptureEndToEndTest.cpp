#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ImageCompare.h"
#include "OverlayRun.h"

namespace testsupport {
namespace {

using namespace std::chrono_literals;

// What a capture may leave running on its display: the background owner of screencapture.
const char* const kLeftBehind[] = {"screencapture"};

long PeakResidentKilobytes(pid_t pid) {
    const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status.find("VmHWM:");
    return at == std::string::npos ? -1 : std::stol(status.substr(at + 6));
}

// Each test has a display of its own; when it ends, nothing that the run started may outlive it.
class CaptureEndToEnd : public ::testing::Test {
  protected:
    void TearDown() override {
        if (!display) return;
        std::vector<int> running;
        for (const char* name : kLeftBehind) {
            for (int pid : display->ProcessesNamed(name)) running.push_back(pid);
        }
        display.reset();
        for (int pid : running) {
            EXPECT_TRUE(WaitUntil([&] { return Ended(pid); }, 5s))
                << "process " << pid << " outlived its display";
            if (!Ended(pid)) kill(pid, SIGKILL);
        }
    }

    std::unique_ptr<XvfbDisplay> display;
};

TEST_F(CaptureEndToEnd, AScreenOfMoreThan33MillionPixelsIsShownWholeInMemoryInProportion) {
    constexpr int kWidth = 8192;
    constexpr int kHeight = 4608;
    // The run keeps six pictures of the screen's size, the window's among them; eight leave room.
    constexpr long long kMostBytesPerPixel = 8 * 4;
    display = std::make_unique<XvfbDisplay>(kWidth, kHeight);
    const QImage known = KnownPicture(kWidth, kHeight);
    display->ShowOnRoot(known);
    OverlayRun run(*display, KumoBundle());
    ASSERT_TRUE(run.WaitForWindow(30s)) << "no window appeared: " << run.Program().ErrSoFar();

    const QImage expected = CaptureWithWeb(known);
    Difference fromExpected;
    WaitUntil(
        [&] {
            fromExpected = Compare(display->Screenshot(), expected);
            return fromExpected.count <= kCreatureArea;
        },
        30s);
    EXPECT_LE(fromExpected.count, kCreatureArea)
        << "only the creatures may differ; box " << fromExpected.box.x() << "," << fromExpected.box.y() << " "
        << fromExpected.box.width() << "x" << fromExpected.box.height();

    const long peak = PeakResidentKilobytes(run.Program().Pid());
    std::printf("peak resident memory at %dx%d: %ld MB\n", kWidth, kHeight, peak / 1024);
    EXPECT_LT(peak * 1024LL, kMostBytesPerPixel * kWidth * kHeight);
}

}  // namespace
}  // namespace testsupport
