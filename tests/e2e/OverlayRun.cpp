/*
 * Starts a bundle's program on a test display and gives the tests what they need to judge it. The
 * constructor builds the environment and starts the process at once; WaitForWindow then polls for
 * its window, and Finish hands the deadline on to the process. Destruction searches the collected
 * stderr for sanitizer reports. CaptureWithWeb paints the picture that a screenshot is compared
 * with.
 */
#include "OverlayRun.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cstdlib>
#include <filesystem>

namespace testsupport {

std::string KumoBundle() { return KUMO_BUNDLE; }
std::string CockBundle() { return COCK_BUNDLE; }
std::string ToolsBin() { return TOOLS_BIN; }

// The program bears the bundle's name without its last extension: for /tmp/A.app this gives
// /tmp/A.app/Contents/MacOS/A. A trailing slash would leave the name empty.
std::string ExecutableOf(const std::string& bundle) {
    const std::string name = std::filesystem::path(bundle).stem().string();
    return bundle + "/Contents/MacOS/" + name;
}

std::string CopyBundle(const std::string& bundle) {
    const std::string folder = MakeTempDir("bundle");
    RunCommand({"/bin/cp", "-a", bundle, folder});
    return folder + "/" + std::filesystem::path(bundle).filename().string();
}

QImage CaptureWithWeb(const QImage& capture) {
    QImage expected = capture.convertToFormat(QImage::Format_RGB32);
    const QImage web(QString::fromStdString(KumoBundle() + "/Contents/Resources/Net.png"));
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(expected.rect()), web, QRectF(web.rect()));
    return expected;
}

OverlayRun::OverlayRun(const XvfbDisplay& display, const std::string& bundle, Process::Environment extra)
    : display_(display) {
    Process::Environment environment = display.Environment();
    const char* path = std::getenv("PATH");
    environment["PATH"] = ToolsBin() + ":" + (path ? path : "/usr/bin:/bin");
    environment["SDL_AUDIODRIVER"] = "dummy";
    // Applied last, so a test's value replaces the one set above: a PATH given here drops the
    // tools folder altogether.
    for (const auto& [name, value] : extra) environment[name] = value;
    process_ = std::make_unique<Process>(std::vector<std::string>{ExecutableOf(bundle)}, environment);
}

OverlayRun::~OverlayRun() {
    // LeakSanitizer reports as the program exits, so a leak shows here only if the run has ended
    // by now.
    const std::string err = process_->ErrSoFar();
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error: "}) {
        if (err.find(report) != std::string::npos)
            ADD_FAILURE() << "the program's stderr has a report:\n" << err;
    }
}

std::optional<std::string> OverlayRun::WaitForWindow(std::chrono::milliseconds deadline) {
    std::string window;
    const bool found = WaitUntil(
        [&] {
            if (!process_->Running()) return false;
            ProcessResult search = display_.Client(
                {"/usr/bin/xdotool", "search", "--onlyvisible", "--pid", std::to_string(process_->Pid())},
                std::chrono::seconds(2));
            // The search prints one window id per line; of "12\n34\n" this keeps "12".
            window = search.out.substr(0, search.out.find('\n'));
            return search.status == 0 && !window.empty();
        },
        deadline);
    if (!found) return std::nullopt;
    return window;
}

ProcessResult OverlayRun::Finish(std::chrono::milliseconds deadline) { return process_->Finish(deadline); }

}  // namespace testsupport
