#pragma once

#include <optional>
#include <string>

#include "Process.h"
#include "XvfbDisplay.h"

namespace testsupport {

// Two creatures of at most 128 by 128 may be on the screen at any time.
constexpr int kCreatureArea = 2 * 128 * 128;

// The bundles and tools of this build.
std::string KumoBundle();
std::string CockBundle();
std::string ToolsBin();
// A copy of a bundle in a temporary folder, for a test to change.
std::string CopyBundle(const std::string& bundle);
std::string ExecutableOf(const std::string& bundle);
// The screen KumoOverlay should show before anything is cracked: the capture with the web stretched over it.
QImage CaptureWithWeb(const QImage& capture);

// One run of a bundle's program on a test display, with the build's tools first on PATH.
class OverlayRun {
  public:
    OverlayRun(const XvfbDisplay& display, const std::string& bundle, Process::Environment extra = {});
    // Fails the test when the program's stderr holds a sanitizer's report, whatever else the test looked at.
    ~OverlayRun();
    OverlayRun(const OverlayRun&) = delete;
    OverlayRun& operator=(const OverlayRun&) = delete;

    Process& Program() { return *process_; }
    // The program's window, once it is mapped; nothing when none appears within the deadline.
    std::optional<std::string> WaitForWindow(std::chrono::milliseconds deadline = std::chrono::seconds(10));
    ProcessResult Finish(std::chrono::milliseconds deadline = std::chrono::seconds(10));

  private:
    const XvfbDisplay& display_;
    std::unique_ptr<Process> process_;
};

}  // namespace testsupport
