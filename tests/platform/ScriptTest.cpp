/*
 * Runs small shell scripts through ExecuteAppleScript and judges them by what they leave: files in
 * a temporary folder, entries in /proc and lines on standard error. The scripts run beside the
 * test, so their effects are polled for with a deadline. WaitForScripts brings the running ones to
 * an end, and Zombies tells whether the ended ones were also reaped.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Process.h"
#include "platform/ExecuteAppleScript.h"
#include "platform/TestSeams.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// The children of this process that have ended but were not waited for.
int Zombies() {
    // Linux lists children under the thread that started them, so each task of this process is
    // visited; a child started from another thread would otherwise be missed.
    int zombies = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::istringstream children(testsupport::ReadFile(task.path().string() + "/children"));
        for (std::string child; children >> child;) {
            const std::string stat = testsupport::ReadFile("/proc/" + child + "/stat");
            // The command name in parentheses may itself hold blanks or parentheses, so the state
            // is found from the last ')': in "71 (a b) Z 1" the letter stands two places after it.
            const std::size_t state = stat.rfind(')');
            if (state != std::string::npos && stat.compare(state + 2, 1, "Z") == 0) ++zombies;
        }
    }
    return zombies;
}

TEST(ScriptTest, AScriptGetsEachValueAsOneArgumentAndIsReapedWhenItEnds) {
    const std::string folder = testsupport::MakeTempDir("script");
    const std::string script = folder + "/record";
    const std::string record = folder + "/args";
    // The arguments go to a .part file that is renamed at the end, so a record that exists is
    // complete and can be compared at once.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > '" << record
                          << ".part'\nmv '" << record << ".part' '" << record << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    ExecuteAppleScript(New<FolderItem>(script),
                       New<Array<Variant>>(std::initializer_list<Variant>{
                           Variant("two words"), Variant("$(id)"), Variant(Integer{2})}));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return std::filesystem::exists(record); }, 10s));
    EXPECT_EQ(testsupport::ReadFile(record), "[two words][$(id)][2]") << "no shell has seen the values";
    EXPECT_TRUE(testsupport::WaitUntil([] { return Zombies() == 0; }, 5s));
    std::filesystem::remove_all(folder);
}

TEST(ScriptTest, ATestWaitsForTheScriptsStillRunningAndEndsThoseThatOutliveItsWait) {
    const std::string folder = testsupport::MakeTempDir("script");
    const std::string script = folder + "/sleep";
    // The mark is touched only after the sleep has ended, so it proves a full run, while the pid
    // file names the sleep during the run.
    std::ofstream(script) << "#!/bin/sh\nsleep \"$1\" &\necho $! > \"$2.pid\"\nwait\ntouch \"$2\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const auto run = [&](const char* seconds, const std::string& mark) {
        ExecuteAppleScript(New<FolderItem>(script), New<Array<Variant>>(std::initializer_list<Variant>{
                                                        Variant(seconds), Variant(folder + "/" + mark)}));
    };

    run("0.3", "slept");
    EXPECT_EQ(seams::WaitForScripts(5s), 0u);
    EXPECT_TRUE(std::filesystem::exists(folder + "/slept")) << "the wait returned before the script ended";

    run("30", "never");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return std::filesystem::exists(folder + "/never.pid"); }, 5s));
    const std::string sleeper =
        "/proc/" + std::to_string(std::stoi(testsupport::ReadFile(folder + "/never.pid")));
    // With 200 ms against a sleep of 30 s, the one script outlives the wait, is counted and is
    // ended, so the next call counts none.
    EXPECT_EQ(seams::WaitForScripts(200ms), 1u);
    EXPECT_EQ(seams::WaitForScripts(0ms), 0u) << "the script that outlived the wait is gone";
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !std::filesystem::exists(sleeper); }, 5s))
        << "the script's own command is gone too";
    EXPECT_TRUE(testsupport::WaitUntil([] { return Zombies() == 0; }, 5s));
    std::filesystem::remove_all(folder);
}

TEST(ScriptTest, AMissingScriptIsToldInOneLine) {
    ::testing::internal::CaptureStderr();
    ExecuteAppleScript(New<FolderItem>("/nonexistent/script"), New<Array<Variant>>());
    // A null item is told as well, which makes two line ends for the two calls.
    ExecuteAppleScript(nullptr, New<Array<Variant>>());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find("/nonexistent/script is missing"), std::string::npos) << err;
}

}  // namespace
}  // namespace platform
