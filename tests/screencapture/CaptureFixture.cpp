/*
 * Gives each capture test its own X display, runs the tool and the clipboard reader against it,
 * and ends by checking that the tool leaves no process behind. A test calls startDisplay first,
 * because the other helpers that use the display dereference it without a check.
 */
#include "CaptureFixture.h"

#include <filesystem>

void CaptureFixture::startDisplay(int width, int height, int depth) {
    display_ = std::make_unique<testsupport::XvfbDisplay>(width, height, depth);
    connection_ = std::make_unique<testsupport::DisplayConnection>(display_->Name());
}

void CaptureFixture::TearDown() {
    // A test that never started a display has nothing to stop or wait for.
    if (!display_) return;
    const std::string name = display_->Name();
    // The list is taken while the display is still up, since it is the set of processes that must
    // react to its end.
    const auto left = toolProcesses();
    connection_.reset();
    display_->Stop();  // our owners see their display go away and must exit
    for (const pid_t pid : left) {
        EXPECT_TRUE(WaitUntilGone(pid, kExitGrace)) << "process " << pid << " outlived " << name;
    }
}

Process::Environment CaptureFixture::childEnvironment(const Process::Environment& extra) const {
    Process::Environment env = display_->Environment();
    // The caller's values are applied last and win over the display's own.
    for (const auto& [name, value] : extra) env[name] = value;
    return env;
}

ProcessResult CaptureFixture::capture(const std::vector<std::string>& args,
                                      const Process::Environment& extra) {
    std::vector<std::string> argv = {toolPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv, childEnvironment(extra), kRunTimeout);
}

std::string CaptureFixture::readClipboard(const std::string& target) {
    const auto result =
        display_->Client({xclipPath(), "-selection", "clipboard", "-t", target, "-o"}, kRunTimeout);
    EXPECT_TRUE(result.Finished()) << "xclip did not finish";
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
}

QImage CaptureFixture::decodePng(const std::string& bytes) {
    // Naming the format stops Qt from accepting another image type; bytes that do not decode give
    // a null image.
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
                            "PNG");
}

std::vector<pid_t> CaptureFixture::toolProcesses() const {
    return display_->ProcessesNamed(std::filesystem::path(toolPath()).filename().string());
}

std::string CaptureFixture::toolPath() { return SCREENCAPTURE_PATH; }
std::string CaptureFixture::qtProbePath() { return QT_PROBE_PATH; }
std::string CaptureFixture::xclipPath() { return XCLIP_PATH; }
