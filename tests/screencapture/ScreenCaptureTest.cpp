// The tool end to end on private Xvfb displays, read back the way other programs read the clipboard.
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <sstream>

#include "CaptureFixture.h"
#include "ScreenPattern.h"

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 400;
// 96 / 0.0254 is 3779.53, which rounds up to this whole number.
constexpr uint32_t kDefaultDotsPerMeter = 3780;  // 96 dpi
// Passed as the time limit of the run itself, so a tool that keeps waiting for a display shows up
// as a run that did not finish.
constexpr std::chrono::milliseconds kNoDisplayBound{3000};

// Counts line ends, not pieces of text: "a" gives 0 and "a\n" gives 1.
size_t lineCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Refuses both a message without its line end and text after the first line. The count comes
// first, so back() is not reached for an empty string.
bool oneLine(const std::string& text) { return lineCount(text) == 1 && text.back() == '\n'; }

// The brackets keep an empty argument visible in a failure message: {"-c", ""} becomes [-c][].
std::string describe(const std::vector<std::string>& args) {
    std::string joined;
    for (const auto& a : args) joined += "[" + a + "]";
    return joined.empty() ? "(no arguments)" : joined;
}

std::string linkTarget(const std::string& path) {
    char target[256];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    // readlink adds no terminating zero, so the string is built from the returned length. A link
    // that cannot be read gives an empty string, which matches no expected target.
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

// The picture as a Qt program gets it from the clipboard.
QImage qtReadsClipboard(const Process::Environment& environment) {
    // The directory is deleted on return, after the picture below has been loaded into memory.
    QTemporaryDir dir;
    const std::string saved = dir.filePath("qt.png").toStdString();
    const auto qt = RunCommand({CaptureFixture::qtProbePath(), "clipboard", saved}, environment,
                               CaptureFixture::kRunTimeout);
    EXPECT_TRUE(qt.Finished());
    EXPECT_EQ(qt.status, 0) << qt.err;
    // If the probe saved nothing, this is a null image, which ScreenPattern::differences reports
    // as "no picture".
    return QImage(QString::fromStdString(saved));
}
}  // namespace

class ScreenCaptureTest : public CaptureFixture {};

// Each run must show the screen as it is then, whatever the spelling of the options.
TEST_F(ScreenCaptureTest, CopiesTheCurrentScreenForEverySpelling) {
    startDisplay(kWidth, kHeight);
    const std::vector<std::vector<std::string>> spellings = {
        {"-c", "-x"}, {"-x", "-c"}, {"-cx"}, {"-xc"}, {"-c"}};
    std::vector<pid_t> owners;
    for (size_t i = 0; i < spellings.size(); ++i) {
        SCOPED_TRACE(describe(spellings[i]));
        // The index is the seed, so each run has a different picture to copy and a picture left
        // over from the run before does not match.
        const QImage screen = ScreenPattern::gradient(kWidth, kHeight, static_cast<int>(i));
        display().ShowOnRoot(screen);
        const auto run = capture(spellings[i]);
        ASSERT_TRUE(run.Finished());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out + run.err, "");
        // Noted before the next run takes the clipboard over, because only the current owner can
        // be asked for.
        owners.push_back(connection().ClipboardOwnerPid());
        EXPECT_GT(owners.back(), 0);
        const QImage png = decodePng(readClipboard());
        EXPECT_EQ(ScreenPattern::differences(png, screen), "");
        EXPECT_EQ(static_cast<uint32_t>(png.dotsPerMeterX()), kDefaultDotsPerMeter);
        EXPECT_EQ(png.dotsPerMeterX(), png.dotsPerMeterY());
    }
    // Every run replaced the previous owner, which then left.
    owners.pop_back();
    for (const pid_t replaced : owners) EXPECT_TRUE(WaitUntilGone(replaced, kExitGrace)) << replaced;
    // Of five runs, the four earlier owners must be gone, which leaves the process that holds the
    // last picture.
    EXPECT_EQ(toolProcesses().size(), 1u);
}

TEST_F(ScreenCaptureTest, AnswersQtTargetsTimestampAndMultiple) {
    startDisplay(kWidth, kHeight);
    const QImage screen = ScreenPattern::gradient(kWidth, kHeight, 3);
    display().ShowOnRoot(screen);
    ASSERT_EQ(capture({"-c", "-x"}).status, 0);
    EXPECT_EQ(ScreenPattern::differences(qtReadsClipboard(childEnvironment()), screen), "");

    // The list of offered types is read as one name per line. Their order is not checked, only
    // that both wanted names are there.
    std::istringstream targets(readClipboard("TARGETS"));
    std::vector<std::string> names;
    for (std::string name; std::getline(targets, name);) names.push_back(name);
    for (const char* wanted : {"TARGETS", "image/png"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted << " not offered";
    }

    // Read on its own first, to be compared byte for byte with the same target answered as part of
    // MULTIPLE.
    const std::string png = readClipboard("image/png");
    const auto answers = connection().ConvertMultiple({"image/png", "TIMESTAMP", "text/plain"});
    // The answers are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], png);
    ASSERT_TRUE(answers[1].has_value());
    // A timestamp is one 32-bit number, hence 4 bytes.
    EXPECT_EQ(answers[1]->size(), 4u);
    EXPECT_FALSE(answers[2].has_value()) << "an image is not text";
}

// A noisy 4K screen makes a PNG far larger than one X request: it has to travel in pieces.
TEST_F(ScreenCaptureTest, LargeScreenReachesXclipAndQtWhole) {
    constexpr int kLargeWidth = 3840;
    constexpr int kLargeHeight = 2160;
    startDisplay(kLargeWidth, kLargeHeight);
    const QImage screen = ScreenPattern::noise(kLargeWidth, kLargeHeight, 42);
    display().ShowOnRoot(screen);
    ASSERT_EQ(capture({"-c", "-x"}).status, 0);

    const std::string png = readClipboard();
    // Guards the point of the test: the picture has 3840 * 2160 * 3 = 24,883,200 bytes of colour,
    // and noise hardly shrinks, so the PNG must exceed 16 MiB. A smaller one might fit in a single
    // request and leave the transfer in pieces untried.
    EXPECT_GT(png.size(), size_t{16} << 20);
    EXPECT_EQ(ScreenPattern::differences(decodePng(png), screen), "");

    EXPECT_EQ(ScreenPattern::differences(qtReadsClipboard(childEnvironment()), screen), "");
}

TEST_F(ScreenCaptureTest, CapturesOnlyThePrimaryMonitor) {
    startDisplay(1280, 480);
    display().AddMonitor({"left", 0, 0, 640, 480, false});
    // The primary monitor starts away from zero in both directions, so a capture that ignored
    // either offset would show the wrong pixels. Pixel (0,0) of the PNG is compared with (640,40)
    // of the screen.
    display().AddMonitor({"right", 640, 40, 600, 400, true});
    const QImage screen = ScreenPattern::gradient(1280, 480, 5);
    display().ShowOnRoot(screen);
    ASSERT_EQ(capture({"-c", "-x"}).status, 0);
    EXPECT_EQ(ScreenPattern::differences(decodePng(readClipboard()), screen, QRect(640, 40, 600, 400)), "");

    // A Qt program agrees on which screen is the primary one.
    const auto qt = RunCommand({qtProbePath(), "screen"}, childEnvironment(), kRunTimeout);
    // The probe prints the scale before the name, so the leading space makes "right" match as a
    // whole name.
    EXPECT_NE(qt.out.find(" right 640 40 600 400"), std::string::npos) << qt.out;
}

TEST_F(ScreenCaptureTest, ExitsWhenAnotherProgramTakesTheClipboard) {
    startDisplay(kWidth, kHeight);
    display().ShowOnRoot(ScreenPattern::gradient(kWidth, kHeight, 1));
    ASSERT_EQ(capture({"-c", "-x"}).status, 0);
    const pid_t owner = connection().ClipboardOwnerPid();
    // The pid is waited for below, so the test stops here if no owner is known.
    ASSERT_GT(owner, 0);
    EXPECT_EQ(toolProcesses(), std::vector<pid_t>{owner});

    // -quiet keeps xclip in the foreground, where the test can end it.
    Process xclip({xclipPath(), "-quiet", "-selection", "clipboard", "-i"}, childEnvironment(), "hi");
    EXPECT_TRUE(WaitUntilGone(owner, kExitGrace));
    // Shows that the owner left because xclip really took over, and not for some other reason.
    EXPECT_EQ(readClipboard("UTF8_STRING"), "hi");
    EXPECT_TRUE(toolProcesses().empty());
}

TEST_F(ScreenCaptureTest, ExitsWhenTheDisplayGoesAway) {
    startDisplay(kWidth, kHeight);
    ASSERT_EQ(capture({"-c", "-x"}).status, 0);
    // Has to be asked while the server still runs; after Stop() there is no one to answer.
    const pid_t owner = connection().ClipboardOwnerPid();
    ASSERT_GT(owner, 0);
    display().Stop();
    EXPECT_TRUE(WaitUntilGone(owner, kExitGrace));
}

// The program runs the tool through /bin/sh and may read its output: the owner must hold none of it.
TEST_F(ScreenCaptureTest, ShellCallerSeesEndOfOutputWhileTheOwnerLivesOn) {
    startDisplay(kWidth, kHeight);
    // The echo runs once the tool's first process has returned, so "done" shows that the shell
    // went on while the clipboard owner stayed behind.
    const auto run =
        RunCommand({"/bin/sh", "-c", toolPath() + " -c -x; echo done"}, childEnvironment(), kRunTimeout);
    // A pipe ends only when the last process holding its write end closes it. An owner that had
    // kept the inherited output would hold the caller up for as long as it owned the clipboard.
    ASSERT_TRUE(run.outputEnded) << "the caller's pipe never reached its end";
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.out, "done\n");
    const pid_t owner = connection().ClipboardOwnerPid();
    ASSERT_GT(owner, 0);
    // A session of its own keeps the owner apart from the caller's terminal and its hangup signal.
    EXPECT_NE(getsid(owner), getsid(0));
    const std::string base = "/proc/" + std::to_string(owner) + "/fd/";
    // /proc shows each open descriptor as a link to what it refers to, here input, output and
    // error.
    for (const char* fd : {"0", "1", "2"}) EXPECT_EQ(linkTarget(base + fd), "/dev/null") << "fd " << fd;
}

// A palette screen cannot be captured: the tool says so and leaves nothing behind.
TEST_F(ScreenCaptureTest, FailsCleanlyWhenTheScreenCannotBeCaptured) {
    startDisplay(kWidth, kHeight, 8);
    const auto run = capture({"-c", "-x"});
    ASSERT_TRUE(run.Finished());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(oneLine(run.err)) << run.err;
    EXPECT_FALSE(connection().ClipboardOwned());
    EXPECT_TRUE(toolProcesses().empty());
}

TEST_F(ScreenCaptureTest, BadUsageExitsTwoWithOneLine) {
    startDisplay(kWidth, kHeight);
    // -x alone is refused although -c alone works, so -c is the option that cannot be left out. An
    // unknown letter inside a group, as in -cq, spoils the whole group.
    const std::vector<std::vector<std::string>> uses = {
        {"-q"}, {}, {"-c", "extra"}, {"-x"}, {"-cq"}, {"-c", "-"}, {"--"}, {"-c", ""}, {"c"},
    };
    for (const auto& args : uses) {
        SCOPED_TRACE(describe(args));
        const auto run = capture(args);
        ASSERT_TRUE(run.Finished());
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(oneLine(run.err)) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // One check after the loop is enough: had one of the runs taken the clipboard, its owner would
    // still hold it.
    EXPECT_FALSE(connection().ClipboardOwned());
}

// A plain TEST without the fixture, so no server is started for it.
TEST(ScreenCaptureWithoutDisplay, ExitsOneWithOneLineQuickly) {
    // nullopt stands for DISPLAY not being set at all, which is a different case from a display
    // number that no server answers.
    const std::vector<std::optional<std::string>> displays = {std::nullopt, ":99999", ""};
    for (const auto& display : displays) {
        SCOPED_TRACE(display.value_or("(unset)"));
        const auto run =
            RunCommand({CaptureFixture::toolPath(), "-c", "-x"}, {{"DISPLAY", display}}, kNoDisplayBound);
        ASSERT_TRUE(run.Finished()) << "still running after " << kNoDisplayBound.count() << " ms";
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(oneLine(run.err)) << run.err;
        EXPECT_EQ(run.out, "");
    }
}
