#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QImage>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "DisplayConnection.h"
#include "Process.h"
#include "XvfbDisplay.h"

using testsupport::Process;
using testsupport::ProcessResult;
using testsupport::RunCommand;
using testsupport::WaitUntilGone;

// A private display per test, the tool and its readers run against it, and the check that no process
// of the tool's outlives the test.
class CaptureFixture : public ::testing::Test {
  public:
    static std::string toolPath();
    static std::string qtProbePath();
    static std::string xclipPath();

    static constexpr std::chrono::milliseconds kRunTimeout{15000};

  protected:
    static constexpr std::chrono::milliseconds kExitGrace{2000};

    void startDisplay(int width, int height, int depth = 24);
    void TearDown() override;

    testsupport::XvfbDisplay& display() { return *display_; }
    testsupport::DisplayConnection& connection() { return *connection_; }

    // The environment every child gets: this test's display and its private runtime directory.
    Process::Environment childEnvironment(const Process::Environment& extra = {}) const;

    ProcessResult capture(const std::vector<std::string>& args, const Process::Environment& extra = {});
    // What `xclip -selection clipboard -t target -o` prints.
    std::string readClipboard(const std::string& target = "image/png");
    static QImage decodePng(const std::string& bytes);

    // The tool's processes serving this test's display.
    std::vector<pid_t> toolProcesses() const;

  private:
    std::unique_ptr<testsupport::XvfbDisplay> display_;
    std::unique_ptr<testsupport::DisplayConnection> connection_;
};
