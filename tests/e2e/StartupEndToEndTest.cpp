#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "OverlayRun.h"

namespace testsupport {
namespace {

using namespace std::chrono_literals;

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(StartupEndToEnd, WithoutADisplayTheProgramSaysSoInOneLineAndExitsWithOne) {
    const auto start = std::chrono::steady_clock::now();
    ProcessResult run = RunCommand(
        {ExecutableOf(KumoBundle())},
        {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", std::nullopt}},
        5s);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("without a display the run took %lld ms\n", static_cast<long long>(took.count()));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("DISPLAY"), std::string::npos) << run.err;
}

TEST(StartupEndToEnd, AMissingShellPluginEndsStartupBeforeAnyWindow) {
    const std::string bundle = CopyBundle(KumoBundle());
    std::filesystem::remove(bundle + "/Contents/Frameworks/Shell.so");
    XvfbDisplay display;
    OverlayRun run(display, bundle);
    ProcessResult result = run.Finish(10s);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(Lines(result.err), 1) << result.err;
    EXPECT_NE(result.err.find("RuntimeException in _InitPluginEntrypoints"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Shell.so"), std::string::npos) << result.err;
}

TEST(StartupEndToEnd, ClosingTheWindowEndsTheRunWithZero) {
    XvfbDisplay display;
    display.StartWindowManager();
    OverlayRun run(display, KumoBundle());
    std::optional<std::string> window = run.WaitForWindow();
    ASSERT_TRUE(window) << run.Program().ErrSoFar();
    display.Client({"/usr/bin/wmctrl", "-i", "-c", *window});
    ProcessResult result = run.Finish(10s);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0) << result.err;
}

}  // namespace
}  // namespace testsupport
