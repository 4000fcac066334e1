#include "XvfbDisplay.h"

#include <QPainter>
#include <csignal>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

using namespace std::chrono_literals;

XvfbDisplay::XvfbDisplay(int width, int height) : width_(width), height_(height) {
    runtimeDir_ = MakeTempDir("xdg");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_ = std::make_unique<Process>(std::vector<std::string>{
        "/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
    // Xvfb writes the display number it chose, then a newline, once it accepts clients.
    const bool ready = WaitUntil([&] { return server_->OutSoFar().find('\n') != std::string::npos; }, 10s);
    if (!ready) throw std::runtime_error("Xvfb did not start: " + server_->ErrSoFar());
    std::string number = server_->OutSoFar();
    name_ = ":" + number.substr(0, number.find('\n'));
}

XvfbDisplay::~XvfbDisplay() {
    windowManager_.reset();
    server_.reset();
    RunCommand({"/bin/rm", "-rf", runtimeDir_}, {}, 5s);
}

Process::Environment XvfbDisplay::Environment() const {
    return {{"DISPLAY", name_},
            {"XDG_RUNTIME_DIR", runtimeDir_},
            {"QT_QPA_PLATFORM", ""},
            {"WAYLAND_DISPLAY", ""}};
}

ProcessResult XvfbDisplay::Client(std::vector<std::string> argv, std::chrono::milliseconds deadline) const {
    return RunCommand(std::move(argv), Environment(), deadline);
}

void XvfbDisplay::ShowOnRoot(const QImage& picture) const {
    const std::string path = runtimeDir_ + "/root.png";
    picture.save(QString::fromStdString(path), "PNG");
    // display exits non-zero once it has set the root window's background; what counts is the screen.
    Client({"/usr/bin/display", "-window", "root", path});
}

QImage XvfbDisplay::Screenshot() const {
    const std::string path = runtimeDir_ + "/screenshot.png";
    ProcessResult shot = Client({"/usr/bin/import", "-window", "root", path});
    if (shot.status != 0) throw std::runtime_error("import failed: " + shot.err);
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

void XvfbDisplay::EndServer() {
    server_->Signal(SIGTERM);
    if (!server_->WaitFor(5s)) throw std::runtime_error("Xvfb did not end");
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

std::vector<int> XvfbDisplay::ProcessesNamed(const std::string& name) const {
    std::vector<int> found;
    const std::string onThisDisplay = "DISPLAY=" + name_;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string comm = ReadFile(entry.path().string() + "/comm");
        if (comm.substr(0, comm.find('\n')) != name) continue;
        const std::string environment = ReadFile(entry.path().string() + "/environ");
        std::size_t at = 0;
        for (std::size_t end; (end = environment.find('\0', at)) != std::string::npos; at = end + 1) {
            if (environment.compare(at, end - at, onThisDisplay) == 0) found.push_back(std::stoi(pid));
        }
    }
    return found;
}

QImage KnownPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int band = 0; band < 8; ++band) {
        painter.fillRect(0, band * height / 8, width, height / 8 + 1,
                         QColor::fromHsv(band * 45, 200, 120 + band * 15));
    }
    painter.fillRect(width / 10, height / 10, width / 5, height / 5, QColor(250, 250, 20));
    painter.fillRect(width * 6 / 10, height * 6 / 10, width / 6, height / 7, QColor(20, 230, 240));
    return picture;
}

}  // namespace testsupport
