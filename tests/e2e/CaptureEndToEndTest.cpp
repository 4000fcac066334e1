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

// What a capture may leave running on its display: the background owner of screencapture or of a fake's
// xclip, and a fake's sleep.
const char* const kLeftBehind[] = {"screencapture", "xclip", "sleep"};

// The line that ends start-up when the clipboard gave no picture.
constexpr const char* kNoPictureLine =
    "KumoOverlay: unhandled NilObjectException in App.Opening (Graphics.cpp:";
constexpr const char* kNoPictureMessage = "no picture was given to DrawPicture";

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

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
            EXPECT_TRUE(WaitUntilGone(pid, 5s))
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

enum class Command { Missing, Ours, Fake };

struct Failure {
    std::string name;
    Command command;
    std::string script;  // the fake screencapture, first on PATH
    int depth;
    std::string said;  // the line before the last, from the command or the platform; empty: none
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

// A fake that stops its clipboard owner leaves the owner's pid beside itself, for the test to end it.
constexpr const char* kStoppedOwnerFile = "screencapture.pid";

const Failure kFailures[] = {
    {"Missing", Command::Missing, "", 24, "screencapture: not found"},
    {"ExitsWithOne", Command::Fake,
     "echo 'on standard output'\necho 'screencapture: the screen is busy' >&2\nexit 1\n", 24,
     "screencapture: the screen is busy"},
    {"NeverReturns", Command::Fake, "echo 'on standard output'\nsleep 600\n", 24,
     "KumoOverlay: \"screencapture -c -x\" was still running after 10 s and has been ended"},
    {"PutsTextOnTheClipboard", Command::Fake, "printf 'some text' | xclip -selection clipboard\n", 24, ""},
    {"PutsACorruptPng", Command::Fake, "printf 'not a PNG' | xclip -selection clipboard -t image/png\n", 24,
     ""},
    // Its own session keeps the stopped owner from being hung up when the command's group is orphaned.
    {"LeavesAnOwnerThatNeverAnswers", Command::Fake,
     "printf x | setsid xclip -quiet -selection clipboard -t image/png 2>/dev/null &\n"
     "echo $! > \"$0.pid\"\n"
     "until xclip -o -selection clipboard -t TARGETS >/dev/null 2>&1; do sleep 0.1; done\n"
     "kill -STOP $!\n",
     24, ""},
    {"OnAScreenOfDepth8", Command::Ours, "", 8, "screencapture: the screen is not true-colour"},
};

class CaptureFailure : public CaptureEndToEnd, public ::testing::WithParamInterface<Failure> {
  protected:
    void WriteFake(const std::string& script) const {
        const std::string fake = commands + "/screencapture";
        std::ofstream(fake) << "#!/bin/sh\n" << script;
        std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    }

    void TearDown() override {
        const std::string stopped = ReadFile(commands + "/" + kStoppedOwnerFile);
        if (!stopped.empty()) kill(std::stoi(stopped), SIGKILL);
        std::filesystem::remove_all(commands);
        CaptureEndToEnd::TearDown();
    }

    std::string commands = MakeTempDir("commands");
};

TEST_P(CaptureFailure, EndsStartupSayingWhyThereIsNoPicture) {
    const Failure& failure = GetParam();
    display = std::make_unique<XvfbDisplay>(640, 480, failure.depth);
    Process::Environment environment;
    if (failure.command == Command::Fake) WriteFake(failure.script);
    if (failure.command != Command::Ours) environment["PATH"] = commands + ":/usr/bin:/bin";
    OverlayRun run(*display, KumoBundle(), environment);
    ProcessResult result = run.Finish(30s);

    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 1);
    const std::vector<std::string> lines = LinesOf(result.err);
    ASSERT_EQ(lines.size(), failure.said.empty() ? 1u : 2u) << result.err;
    EXPECT_NE(lines.front().find(failure.said), std::string::npos) << result.err;
    EXPECT_EQ(lines.back().rfind(kNoPictureLine, 0), 0u) << result.err;
    EXPECT_NE(lines.back().find(kNoPictureMessage), std::string::npos) << result.err;
    EXPECT_EQ((result.out + result.err).find("on standard output"), std::string::npos)
        << "the command's standard output stays with the shell";
}

INSTANTIATE_TEST_SUITE_P(Capture, CaptureFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& info) { return info.param.name; });

}  // namespace
}  // namespace testsupport
