#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QImage>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TestDisplay.h"
#include "XvfbServer.h"

// A private display per test, the tool and its readers run against it, and the check that no process
// of the tool's outlives the test.
class CaptureFixture : public ::testing::Test {
  public:
    static std::string toolPath();
    static std::string qtProbePath();
    static std::string xclipPath();
    static std::string runtimeDirectory();

    static constexpr std::chrono::milliseconds kRunTimeout{15000};

  protected:
    static constexpr std::chrono::milliseconds kExitGrace{2000};

    void startDisplay(int width, int height, int depth = 24);
    void TearDown() override;

    XvfbServer& server() { return *server_; }
    TestDisplay& display() { return *display_; }

    // The environment every child gets: this test's display and a private runtime directory.
    ChildProcess::Environment childEnvironment(const ChildProcess::Environment& extra = {}) const;

    ChildProcess::Result capture(const std::vector<std::string>& args,
                                 const ChildProcess::Environment& extra = {});
    // What `xclip -selection clipboard -t target -o` prints.
    std::string readClipboard(const std::string& target = "image/png");
    static QImage decodePng(const std::string& bytes);

    // The tool's processes serving this test's display.
    std::vector<pid_t> toolProcesses() const;
    static bool waitUntilGone(pid_t pid, std::chrono::milliseconds timeout);

  private:
    std::unique_ptr<XvfbServer> server_;
    std::unique_ptr<TestDisplay> display_;
};
