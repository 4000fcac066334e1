/*
 * Runs shell commands in two ways: through Shell, as a program would, and through the plug-in
 * binding, where the test can choose the time bound. The first way checks how output, errors and
 * exit code are parted. The second checks how a wait ends when processes outlive the shell or the
 * bound, using the process id that the command itself prints.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

#include "Process.h"
#include "platform/Runtime.h"
#include "platform/Shell.h"
#include "platform/internal/ShellPluginBinding.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

using testsupport::Ended;

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override { _InitPluginEntrypoints(); }

    struct Run {
        int outcome;
        int exitCode;
        std::string output;
    };
    // The plug-in itself, with a bound of the test's choosing.
    static Run Execute(const char* command, int boundMilliseconds) {
        const ShellPluginBinding& plugin = ShellPluginBinding::Shared();
        char* output = nullptr;
        // Zeroed first, so that the exit code has a value even if the call leaves it unset.
        Run run{};
        run.outcome = plugin.execute(command, boundMilliseconds, &output, &run.exitCode);
        // The text is copied before the plug-in takes its buffer back, and a null pointer becomes
        // an empty string because std::string cannot be built from null.
        run.output = output ? output : "";
        plugin.free(output);
        return run;
    }
};

TEST_F(ShellTest, TheResultIsTheStandardOutputAndTheStandardErrorGoesOnToOurs) {
    // 127 is the shell's own status for a command it cannot find. The third case writes to both
    // pipes in turn, so its result must join "one " and "three" without the "two" between them.
    const struct {
        const char* command;
        const char* result;
        const char* error;  // what our standard error shows
        Integer exitCode;
    } cases[] = {
        {"printf kept; printf 'passed on' >&2; exit 3", "kept", "passed on", 3},
        {"printf before; no-such-command-anywhere", "before", "no-such-command-anywhere: not found", 127},
        {"printf 'one '; printf 'two' >&2; printf three", "one three", "two", 0},
    };
    for (const auto& c : cases) {
        Shell shell;
        ::testing::internal::CaptureStderr();
        shell.Execute(c.command);
        const std::string error = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(shell.Result(), c.result) << c.command;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.command << ": " << error;
        EXPECT_EQ(error.find(c.result), std::string::npos) << c.command << ": " << error;
        EXPECT_EQ(shell.ExitCode(), c.exitCode) << c.command;
    }
}

// A clipboard server stays behind holding what it inherited; waiting for the pipes' end would wait for it.
TEST_F(ShellTest, ABackgroundProcessHoldingBothPipesDoesNotHoldTheWait) {
    const Run run = Execute("sleep 30 & echo $!", 5000);
    const pid_t background = std::atoi(run.output.c_str());

    EXPECT_EQ(run.outcome, kShellExited) << "the wait ended with the shell, not at the bound";
    EXPECT_EQ(run.exitCode, 0);
    // An output without a number gives 0 from atoi, and kill with 0 would signal the test's own
    // process group, so the test stops here first.
    ASSERT_GT(background, 0);
    EXPECT_FALSE(Ended(background)) << "the background process is left alone";
    if (!Ended(background)) kill(background, SIGKILL);
}

TEST_F(ShellTest, ACommandStillRunningAtTheBoundIsEndedWithItsChildren) {
    ::testing::internal::CaptureStderr();
    // The printed id belongs to the first sleep. The second keeps the shell itself busy, so it is
    // still running when the 300 ms are over.
    const Run run = Execute("sleep 30 & echo $!; printf 'said before' >&2; sleep 30", 300);
    const std::string error = ::testing::internal::GetCapturedStderr();
    const pid_t child = std::atoi(run.output.c_str());

    EXPECT_EQ(run.outcome, kShellEndedAtBound);
    EXPECT_EQ(run.exitCode, 128 + SIGKILL);
    EXPECT_EQ(error, "said before") << "what came before the end still reaches our standard error";
    ASSERT_GT(child, 0);
    EXPECT_TRUE(testsupport::WaitUntilGone(child, 5s)) << "the child went with the shell";
    // Reached with a live child only when the check above has failed; it keeps the sleep from
    // lingering for its 30 s.
    if (!Ended(child)) kill(child, SIGKILL);
}

}  // namespace
}  // namespace platform
