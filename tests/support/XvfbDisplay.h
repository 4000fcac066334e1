#pragma once

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "Process.h"

namespace testsupport {

class DisplayNumber;

// A fresh X display of its own for one test, on Xvfb, ended with the test. Every step is bounded in time. Its
// number stays the test's until the object goes, the server stopped or not: a program started for it that
// connects late must not find another test's server under the same number.
class XvfbDisplay {
  public:
    struct Monitor {
        std::string name;
        int x, y, width, height;
        bool primary;
    };

    // Depth 8 gives a palette screen.
    explicit XvfbDisplay(int width = 1280, int height = 800, int depth = 24);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    const std::string& Name() const { return name_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    pid_t ServerPid() const { return server_->Pid(); }
    // DISPLAY and a private XDG_RUNTIME_DIR, for a program to run on this display.
    Process::Environment Environment() const;

    // Puts a known picture on the screen (an empty Xvfb screen is black).
    void ShowOnRoot(const QImage& picture) const;
    QImage Screenshot() const;
    // Divides the screen into monitors, as a multi-head setup does.
    void AddMonitor(const Monitor& monitor) const;
    // A small window manager, for the tests that need one.
    void StartWindowManager();
    // Ends the server now, as when a session closes.
    void Stop();
    // The processes of that name that run on this display.
    std::vector<pid_t> ProcessesNamed(const std::string& name) const;
    // Runs an X client command (xdotool, xclip ...) on this display.
    ProcessResult Client(std::vector<std::string> argv,
                         std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;

  private:
    bool TryServer(int number, const std::string& screen);
    // Every process that runs for this display, found by the runtime folder that only it has.
    std::vector<pid_t> ProcessesOfThisDisplay() const;

    int width_;
    int height_;
    std::string name_;
    std::string runtimeDir_;
    std::unique_ptr<DisplayNumber> number_;
    std::unique_ptr<Process> server_;
    std::unique_ptr<Process> windowManager_;
};

// A picture of bands and blocks, so that any shift, scaling or cut shows.
QImage KnownPicture(int width, int height);

}  // namespace testsupport
