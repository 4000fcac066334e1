#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "OverlayRun.h"

namespace testsupport {
namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
// The share of a second of processor time that shows TM1 at period 0, once start-up is done: normal draws
// take 1 % or 2 %, period 0 about 65 % alone and 40 % beside the whole test suite.
constexpr double kBusyShare = 0.1;

// A way to end the run, as the user takes it.
struct WayOut {
    const char* name;
    bool underWindowManager;
    std::vector<std::string> (*command)(const std::string& window);
};

const WayOut kWaysOut[] = {
    {"DoubleClick", false,
     [](const std::string&) -> std::vector<std::string> {
         return {"/usr/bin/xdotool", "mousemove", "1900",    "1000", "click",
                 "--repeat",         "2",         "--delay", "40",   "1"};
     }},
    {"ControlQ", false,
     [](const std::string& window) -> std::vector<std::string> {
         return {"/usr/bin/xdotool", "key", "--window", window, "ctrl+q"};
     }},
    {"WindowManagersClose", true,
     [](const std::string&) -> std::vector<std::string> {
         return {"/usr/bin/wmctrl", "-c", "Mirvolante"};
     }},
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

// KumoOverlay built with every random draw at its lowest: from TM1's first tick on its period is 0, and the
// window redraws the whole screen at every pass of the event loop.
class PeriodZeroEndToEnd : public ::testing::TestWithParam<WayOut> {};

TEST_P(PeriodZeroEndToEnd, EachWayOutEndsTheRunWithZeroWithinASecond) {
    const WayOut& way = GetParam();
    XvfbDisplay display(kWidth, kHeight);
    display.ShowOnRoot(KnownPicture(kWidth, kHeight));
    if (way.underWindowManager) display.StartWindowManager();
    OverlayRun run(display, KUMO_LOWEST_DRAWS_BUNDLE);
    const std::optional<std::string> window = run.WaitForWindow();
    ASSERT_TRUE(window) << "no window appeared: " << run.Program().ErrSoFar();

    std::this_thread::sleep_for(500ms);  // the first paint and start-up's own work are done
    const auto busyFrom = ProcessorTime(run.Program().Pid());
    std::this_thread::sleep_for(1s);
    const double busy = (ProcessorTime(run.Program().Pid()) - busyFrom).count();
    std::printf("before %s the program was busy %.0f%% of a second\n", way.name, 100 * busy);
    EXPECT_GT(busy, kBusyShare) << "TM1 at period 0 keeps the program busy";

    const auto start = std::chrono::steady_clock::now();
    const ProcessResult action = display.Client(way.command(*window));
    EXPECT_EQ(action.status, 0) << action.err;
    const bool ended = run.Program().WaitFor(5s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("after %s the run ended in %.3f s\n", way.name, seconds);
    ASSERT_TRUE(ended) << "the run did not end";
    EXPECT_LT(seconds, 1.0);
    const ProcessResult result = run.Finish(1s);
    EXPECT_EQ(result.status, 0) << result.err;
}

INSTANTIATE_TEST_SUITE_P(At3840x2160, PeriodZeroEndToEnd, ::testing::ValuesIn(kWaysOut),
                         [](const ::testing::TestParamInfo<WayOut>& info) { return info.param.name; });

}  // namespace
}  // namespace testsupport
