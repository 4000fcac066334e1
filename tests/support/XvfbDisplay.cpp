/*
 * Gives a test an X server of its own and runs commands against it. The constructor makes a
 * runtime folder, then walks the display numbers until TryServer gets a server up on one it holds.
 * Programs started here receive Environment(), whose DISPLAY leads them to that server and whose
 * runtime folder marks them as belonging to it. The destructor relies on that mark: it waits for
 * the marked processes before it deletes the folder. Screenshots and monitors are made by outside
 * X tools run through Client.
 */
#include "XvfbDisplay.h"

#include <QPainter>
#include <filesystem>
#include <stdexcept>

#include "DisplayConnection.h"
#include "DisplayNumber.h"

namespace testsupport {

using namespace std::chrono_literals;

namespace {

constexpr auto kStopGrace = 3s;
constexpr auto kStartBound = 10s;
// What runs for a stopped display sees the server gone, or finds no server, and ends within this.
constexpr auto kLeftRunningGrace = 5s;
// About 98 pixels to the inch, as 25.4 / 0.26 gives.
constexpr double kMillimetresPerPixel = 0.26;
// Test displays take numbers from here on, clear of the few that desktops use.
constexpr int kFirstNumber = 20;
// The constructor tries the numbers 20 to 1019.
constexpr int kNumbers = 1000;

// The file holds NAME=value entries, each closed by a zero byte. Whole entries are compared, so
// DISPLAY=:2 does not match a process on DISPLAY=:20.
bool HasEnvironmentEntry(pid_t pid, const std::string& entry) {
    const std::string environment = ReadFile("/proc/" + std::to_string(pid) + "/environ");
    std::size_t at = 0;
    for (std::size_t end; (end = environment.find('\0', at)) != std::string::npos; at = end + 1) {
        if (environment.compare(at, end - at, entry) == 0) return true;
    }
    return false;
}

}  // namespace

// When the constructor throws, the destructor does not run, so both failure paths delete the
// runtime folder themselves. The name is set last, once the number is settled.
XvfbDisplay::XvfbDisplay(int width, int height, int depth) : width_(width), height_(height) {
    runtimeDir_ = MakeTempDir("xdg");
    const std::string screen =
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    try {
        for (int number = kFirstNumber; !server_ && number < kFirstNumber + kNumbers; ++number) {
            number_ = DisplayNumber::Hold(number);
            // A number that was held but got no server is let go before the next one is tried.
            if (number_ && !TryServer(number, screen)) number_.reset();
        }
    } catch (...) {
        std::filesystem::remove_all(runtimeDir_);
        throw;
    }
    if (!server_) {
        std::filesystem::remove_all(runtimeDir_);
        throw std::runtime_error("Xvfb found no display number free");
    }
    name_ = ":" + std::to_string(number_->Number());
}

// The order matters: clients can end only after the server has gone, and they may use the runtime
// folder until then. The error code keeps a failed deletion from throwing out of the destructor.
// The display number, a member, is released after all this.
XvfbDisplay::~XvfbDisplay() {
    windowManager_.reset();
    Stop();
    WaitUntil([&] { return ProcessesOfThisDisplay().empty(); }, kLeftRunningGrace);
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir_, ignored);
}

// Xvfb writes the display number, then a newline, once it accepts clients; it ends at once when another X
// server has the number.
bool XvfbDisplay::TryServer(int number, const std::string& screen) {
    // -noreset: what the test set up on the screen survives its last client leaving.
    server_ = std::make_unique<Process>(
        std::vector<std::string>{"/usr/bin/Xvfb", ":" + std::to_string(number), "-displayfd", "1", "-screen",
                                 "0", screen, "-nolisten", "tcp", "-noreset"});
    const auto ready = [&] { return server_->OutSoFar().find('\n') != std::string::npos; };
    // The wait has three outcomes: a newline means success, an ended server means the number was
    // taken and the caller tries the next, and a server still running without a newline is an
    // error that ends the search.
    WaitUntil([&] { return ready() || !server_->Running(); }, kStartBound);
    if (ready()) return true;
    if (server_->Running()) throw std::runtime_error("Xvfb did not start: " + server_->ErrSoFar());
    server_.reset();
    return false;
}

void XvfbDisplay::Stop() {
    // Asked to end, the server removes its lock file and socket.
    server_->Stop(kStopGrace);
}

// ProcessesOfThisDisplay looks for this very XDG_RUNTIME_DIR entry, so the destructor does not
// wait for a program started without it.
Process::Environment XvfbDisplay::Environment() const {
    return {{"DISPLAY", name_},
            {"XDG_RUNTIME_DIR", runtimeDir_},
            {"QT_QPA_PLATFORM", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt}};
}

// A failing command does not throw here; the caller has to look at the status.
ProcessResult XvfbDisplay::Client(std::vector<std::string> argv, std::chrono::milliseconds deadline) const {
    return RunCommand(std::move(argv), Environment(), deadline);
}

void XvfbDisplay::ShowOnRoot(const QImage& picture) const { DisplayConnection(name_).ShowOnRoot(picture); }

// The file lies in the runtime folder and goes with it; each new shot uses the same path. The
// fixed RGB32 format lets a test compare the result with a picture such as KnownPicture's.
QImage XvfbDisplay::Screenshot() const {
    const std::string path = runtimeDir_ + "/screenshot.png";
    ProcessResult shot = Client({"/usr/bin/import", "-window", "root", path});
    if (shot.status != 0) throw std::runtime_error("import failed: " + shot.err);
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

void XvfbDisplay::AddMonitor(const Monitor& monitor) const {
    const auto millimetres = [](int pixels) {
        return std::to_string(static_cast<int>(pixels * kMillimetresPerPixel));
    };
    // xrandr wants width/mm x height/mm + x + y. A 640 by 480 monitor at 0, 0 becomes
    // 640/166x480/124+0+0, the millimetres cut to whole numbers. The "none" after it ties the
    // monitor to no output.
    const std::string geometry = std::to_string(monitor.width) + "/" + millimetres(monitor.width) + "x" +
                                 std::to_string(monitor.height) + "/" + millimetres(monitor.height) + "+" +
                                 std::to_string(monitor.x) + "+" + std::to_string(monitor.y);
    // A leading '*' makes it the primary monitor.
    const ProcessResult set = Client(
        {"/usr/bin/xrandr", "--setmonitor", (monitor.primary ? "*" : "") + monitor.name, geometry, "none"});
    if (set.status != 0)
        throw std::runtime_error("the server refused the monitor " + monitor.name + ": " + set.err);
}

void XvfbDisplay::StartWindowManager() {
    windowManager_ = std::make_unique<Process>(std::vector<std::string>{"/usr/bin/openbox"}, Environment());
    // The manager is running once it has set its supporting-window property on the root window.
    WaitUntil(
        [&] {
            return Client({"/usr/bin/xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, 2s)
                       .out.find("window id") != std::string::npos;
        },
        10s);
}

// The kernel keeps at most 15 characters of a program's name in comm, so a longer name finds
// nothing here.
std::vector<pid_t> XvfbDisplay::ProcessesNamed(const std::string& name) const {
    std::vector<pid_t> found;
    for (const pid_t pid : AllProcesses()) {
        std::string comm = ReadFile("/proc/" + std::to_string(pid) + "/comm");
        if (comm.substr(0, comm.find('\n')) == name && HasEnvironmentEntry(pid, "DISPLAY=" + name_)) {
            found.push_back(pid);
        }
    }
    return found;
}

// The server itself is not among them, as TryServer starts it without Environment().
std::vector<pid_t> XvfbDisplay::ProcessesOfThisDisplay() const {
    std::vector<pid_t> found;
    for (const pid_t pid : AllProcesses()) {
        if (HasEnvironmentEntry(pid, "XDG_RUNTIME_DIR=" + runtimeDir_) && !Ended(pid)) found.push_back(pid);
    }
    return found;
}

QImage KnownPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int band = 0; band < 8; ++band) {
        // A new QImage holds undefined pixels, so the bands must leave no gap. The extra row
        // covers what the division drops: at height 100, band 3 starts at 37 and band 4 at 50, and
        // 12 rows would miss row 49. Where bands overlap, the later one wins.
        painter.fillRect(0, band * height / 8, width, height / 8 + 1,
                         QColor::fromHsv(band * 45, 200, 120 + band * 15));
    }
    painter.fillRect(width / 10, height / 10, width / 5, height / 5, QColor(250, 250, 20));
    painter.fillRect(width * 6 / 10, height * 6 / 10, width / 6, height / 7, QColor(20, 230, 240));
    return picture;
}

}  // namespace testsupport
