/*
 * Starts the built program bundles as real processes and checks how they end: the exit status and
 * the text on stderr. Where a display is needed, a test makes an XvfbDisplay first, hands it to an
 * OverlayRun together with a bundle, and then calls Finish, which gives back the status, the
 * output and whether the time ran out. The failures provoked are a missing display, plug-in or
 * platform, a display that stays mute, and an X server that goes away during start-up or
 * afterwards. A display has to outlive its run, so it is declared before it.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLibraryInfo>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "DisplayNumber.h"
#include "OverlayRun.h"

namespace testsupport {
namespace {

using namespace std::chrono_literals;

// Counts newline characters, not pieces of text: "a\nb" gives 1 and "a" gives 0. An expected count
// of 1 therefore also demands that the message ends its line.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(StartupEndToEnd, WithoutADisplayTheProgramSaysSoInOneLineAndExitsWithOne) {
    const auto start = std::chrono::steady_clock::now();
    ProcessResult run = RunCommand(
        {ExecutableOf(KumoBundle())},
        {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", std::nullopt}},
        5s);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // The time is printed for whoever reads the log and is not checked; the 5 s limit given to the
    // run is the bound that can fail the test.
    std::printf("without a display the run took %lld ms\n", static_cast<long long>(took.count()));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("DISPLAY"), std::string::npos) << run.err;
}

TEST(StartupEndToEnd, AMissingShellPluginEndsStartupBeforeAnyWindow) {
    // The plug-in is deleted from a copy, because other tests start the bundle that KumoBundle()
    // names and need it whole.
    const std::string bundle = CopyBundle(KumoBundle());
    std::filesystem::remove(bundle + "/Contents/Frameworks/Shell.so");
    // With a working display present, status 1 cannot come from a missing one; the stderr checks
    // below then tie it to the deleted plug-in.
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
    // wmctrl does not close a window itself but asks the window manager to, so without one the
    // request would go unanswered and Finish would run into its limit.
    display.StartWindowManager();
    OverlayRun run(display, KumoBundle());
    std::optional<std::string> window = run.WaitForWindow();
    // ASSERT rather than EXPECT, since *window is read next and an empty optional must not be
    // dereferenced.
    ASSERT_TRUE(window) << run.Program().ErrSoFar();
    display.Client({"/usr/bin/wmctrl", "-i", "-c", *window});
    ProcessResult result = run.Finish(10s);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0) << result.err;
}

// Qt's own platform plug-ins on this machine, by file name.
bool QtHasPlugin(const std::string& prefix) {
    const std::string folder = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms";
    // directory_iterator throws on a folder that does not exist, so a Qt without a platforms
    // folder is answered here with false.
    if (!std::filesystem::is_directory(folder)) return false;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix)) return true;
    }
    return false;
}

// A display whose socket takes connections and never answers, as a stopped X server's does.
class SilentDisplay {
  public:
    SilentDisplay() {
        // Takes the first number from 900 to 999 that can be held. The loop has already stepped on
        // when held_ is found set, so the number is read from held_ afterwards, not from the
        // counter.
        for (int number = 900; !held_ && number < 1000; ++number) held_ = DisplayNumber::Hold(number);
        if (!held_) throw std::runtime_error("no display number free");
        path_ = "/tmp/.X11-unix/X" + std::to_string(held_->Number());
        std::filesystem::create_directories("/tmp/.X11-unix");
        // bind fails when the path already exists, even if no process listens there any more, so a
        // socket file left behind has to go first. The number is already held at this point.
        std::filesystem::remove(path_);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // copy writes no terminating null. The zeroed address supplies it, and the last byte of
        // sun_path is kept out of the copy for that.
        path_.copy(address.sun_path, sizeof(address.sun_path) - 1);
        // With SOCK_CLOEXEC the programs started by the test do not inherit the listening socket,
        // so closing it here really ends it.
        socket_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Nobody calls accept. The kernel completes connections into the backlog by itself, so a
        // client connects and can send its greeting, then waits for a reply that does not come.
        if (bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(socket_, 8) != 0) {
            throw std::runtime_error("cannot listen on " + path_);
        }
    }
    ~SilentDisplay() {
        // held_ is destroyed after this body has run, so the number is given up once the socket is
        // closed and its file removed. Another holder of the number thus does not find this socket
        // in its way.
        close(socket_);
        std::filesystem::remove(path_);
    }
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;

    std::string Name() const { return ":" + std::to_string(held_->Number()); }

  private:
    std::unique_ptr<DisplayNumber> held_;
    std::string path_;
    int socket_ = -1;
};

TEST(StartupEndToEnd, ADisplayOrPlatformThatQtCannotOpenEndsStartupWithOneLineNamingIt) {
    XvfbDisplay display;
    const SilentDisplay silent;
    struct Case {
        const char* what;
        Process::Environment environment;
        std::string said;
        // False where the machine cannot produce the failure, for instance when the Wayland
        // plug-in is installed; left out, it is true.
        bool applies = true;
    };
    // With a display named ":77" the first case sets DISPLAY to ":77.5" and expects "the display
    // :77.5 has no screen 5". In a list of platforms the first that Qt can load decides:
    // "xcb;offscreen" must report the bad screen and not fall back to offscreen. When none is
    // there, all are named, without their arguments, so "other:arg=1" appears as "other".
    const Case cases[] = {
        {"a screen the display does not have",
         {{"DISPLAY", display.Name() + ".5"}},
         "the display " + display.Name() + ".5 has no screen 5"},
        {"a display that takes the connection and never answers",
         {{"DISPLAY", silent.Name()}},
         "the display " + silent.Name() + " does not answer"},
        {"a platform whose plug-in is not there",
         {{"QT_QPA_PLATFORM", "wayland"}},
         "Qt has no platform plug-in \"wayland\"",
         !QtHasPlugin("libqwayland")},
        {"a list whose first platform is the one Qt opens",
         {{"QT_QPA_PLATFORM", "xcb;offscreen"}, {"DISPLAY", display.Name() + ".5"}},
         "the display " + display.Name() + ".5 has no screen 5"},
        {"a list of platforms none of which is there",
         {{"QT_QPA_PLATFORM", "no-such;other:arg=1"}},
         "Qt has no platform plug-in \"no-such\" or \"other\""},
        // Without a graphics device, Qt's plug-in for one is there but fails to start.
        {"a plug-in that fails to start",
         {{"QT_QPA_PLATFORM", "eglfs"}},
         "Qt's platform plug-in \"eglfs\" could not start: ",
         !std::filesystem::exists("/dev/dri")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.applies) continue;
        // Every run gets the working display, so a case that sets DISPLAY relies on its own value
        // prevailing over that one.
        OverlayRun run(display, KumoBundle(), c.environment);
        ProcessResult result = run.Finish(10s);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(Lines(result.err), 1) << result.err;
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    }
}

// A folder first on PATH with a volume control that does nothing, so that a run's stderr has only its own
// lines.
std::string QuietPath() {
    const std::string folder = MakeTempDir("quiet");
    // The temporary stream is destroyed at the end of this statement, so the script is written and
    // closed before it is made executable and run.
    std::ofstream(folder + "/wpctl") << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(folder + "/wpctl", std::filesystem::perms::owner_all);
    // getenv gives null when PATH is unset, and a string must not be built from null, hence the
    // fallback.
    const char* path = std::getenv("PATH");
    return folder + ":" + ToolsBin() + ":" + (path ? path : "/usr/bin:/bin");
}

// The parameter is the path of a bundle. Tests written with plain TEST under the same name do not
// use this class and have no GetParam.
class DisplayLossEndToEnd : public ::testing::TestWithParam<std::string> {};

TEST_P(DisplayLossEndToEnd, TheXServerGoingAwayEndsTheRunWithOneLineAndStatusOne) {
    XvfbDisplay display;
    OverlayRun run(display, GetParam(), {{"PATH", QuietPath()}});
    // Waiting for the window puts the loss after start-up; the loss during start-up has its own
    // test below.
    ASSERT_TRUE(run.WaitForWindow()) << run.Program().ErrSoFar();
    display.Stop();
    ProcessResult result = run.Finish(10s);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 1) << "no signal, no core";
    EXPECT_EQ(Lines(result.err), 1) << result.err;
    EXPECT_NE(result.err.find("the display " + display.Name() + " went away"), std::string::npos)
        << result.err;
}

// Qt's own start has its own ways to end when the server goes in the middle of it: an exit through Xlib, a
// fatal message, a crash on a reply that never came. Whenever the server goes, the run ends the same way. The
// capture command's stderr is ours: when the server goes while it runs, its own line comes first.
TEST(DisplayLossEndToEnd, TheXServerGoingAwayAtAnyMomentOfStartupEndsTheRunWithOneLineAndStatusOne) {
    for (int delay = 0; delay <= 200; delay += 8) {
        SCOPED_TRACE("the server ended " + std::to_string(delay) + " ms in");
        XvfbDisplay display;
        // The 26 delays from 0 to 200 ms alternate between the programs: 0, 16, 32 and so on go to
        // the first, 8, 24, 40 and so on to the second, 13 runs each.
        const std::string bundle = delay % 16 == 0 ? KumoBundle() : CockBundle();
        OverlayRun run(display, bundle, {{"PATH", QuietPath()}});
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        display.Stop();
        ProcessResult result = run.Finish(10s);
        EXPECT_EQ(result.status, 1) << result.err;
        std::string ownLine = result.err;
        // Drops the first line with its newline. If there is no newline, find gives npos, adding 1
        // wraps to 0 and nothing is erased, so the line count below fails as it should.
        if (ownLine.starts_with("screencapture: ")) ownLine.erase(0, ownLine.find('\n') + 1);
        EXPECT_EQ(Lines(ownLine), 1) << result.err;
        const std::string ours = std::filesystem::path(bundle).stem().string() + ": ";
        EXPECT_TRUE(ownLine.starts_with(ours)) << "the line is the program's own: " << result.err;
        // Either wording passes, because timing decides whether the server goes before or after
        // the program has connected to it.
        const bool wentAway =
            ownLine.find("the display " + display.Name() + " went away") != std::string::npos;
        const bool notThere = ownLine.find("cannot open the display " + display.Name()) != std::string::npos;
        EXPECT_TRUE(wentAway || notThere) << "the line says why: " << result.err;
    }
}

// A program started for a display that has gone must find no server there, not another test's that took the
// number: a test display keeps its number until it goes.
TEST(DisplayLossEndToEnd, AStoppedDisplaysNumberIsNotTakenByAnother) {
    XvfbDisplay stopped;
    stopped.Stop();
    // The stopped display is still alive as an object here, and that is what keeps its number
    // taken while the next one looks for a free one.
    const XvfbDisplay next;
    EXPECT_NE(next.Name(), stopped.Name());
}

// GoogleTest accepts letters, digits and underscores in a parameter's name, so the bundle's stem
// is used instead of its path.
INSTANTIATE_TEST_SUITE_P(BothPrograms, DisplayLossEndToEnd, ::testing::Values(KumoBundle(), CockBundle()),
                         [](const auto& info) { return std::filesystem::path(info.param).stem().string(); });

}  // namespace
}  // namespace testsupport
