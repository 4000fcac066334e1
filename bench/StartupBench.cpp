// From exec to the full-screen window showing the capture, on Xvfb at 1920x1080: the program's own start-up
// steps, the screen capture and the window's opening, timed in this process; and the real bundle's exec to
// the mapping of its window, seen from another X client.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "DisplayConnection.h"
#include "OverlayRun.h"
#include "XvfbDisplay.h"
#include "app/App.h"
#include "app/Startup.h"
#include "overlay/MW.h"
#include "platform/Runtime.h"
#include "platform/TestSeams.h"
#include "platform/internal/WindowWidget.h"

namespace {

using namespace std::chrono_literals;
using testsupport::XvfbDisplay;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRuns = 5;

double Milliseconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Notes when the window has painted for the first time.
class FirstPaint : public QObject {
  public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

struct Phases {
    double startup, capture, opening;
};

// One run of the program's steps in this process, as its entry runs them.
Phases RunInProcess() {
    QElapsedTimer clock;
    clock.start();
    platform::RuntimeInit();
    platform::RuntimePerformInitializers(prank::kProgramInitializers);
    prank::_EarlyStartup();
    platform::seams::StartFramework();
    const double startup = Milliseconds(clock);

    clock.restart();
    prank::App()->Opening();
    const double capture = Milliseconds(clock);

    clock.restart();
    prank::_LateStartup();
    FirstPaint paint;
    prank::MW()->_Widget()->installEventFilter(&paint);
    while (!paint.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double opening = Milliseconds(clock);

    platform::seams::ResetRuntime();
    platform::seams::StopFramework();
    return {startup, capture, opening};
}

// Waits on the display for a top-level window to be mapped; returns the milliseconds since the clock started.
double ExecToMapped(const XvfbDisplay& display) {
    testsupport::DisplayConnection connection(display.Name());
    connection.WatchRoot(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);

    QElapsedTimer clock;
    clock.start();
    testsupport::OverlayRun run(display, testsupport::KumoBundle());
    const double mapped = connection.WaitForEvent(XCB_MAP_NOTIFY, 10s) ? Milliseconds(clock) : -1;
    run.Program().Signal(SIGTERM);
    run.Finish(5s);
    return mapped;
}

}  // namespace

int main() {
    XvfbDisplay display(kWidth, kHeight);
    display.ShowOnRoot(testsupport::KnownPicture(kWidth, kHeight));
    for (const auto& [name, value] : display.Environment()) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    setenv("PATH", (testsupport::ToolsBin() + ":" + std::getenv("PATH")).c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::vector<double> startup, capture, opening, mapped;
    for (int run = 0; run < kRuns; ++run) {
        const Phases phases = RunInProcess();
        startup.push_back(phases.startup);
        capture.push_back(phases.capture);
        opening.push_back(phases.opening);
        mapped.push_back(ExecToMapped(display));
    }
    std::printf("at %dx%d, median of %d runs:\n", kWidth, kHeight, kRuns);
    std::printf("  start-up (runtime, early start-up, framework): %7.1f ms\n", Median(startup));
    std::printf("  capture (App.Opening):                          %7.1f ms\n", Median(capture));
    std::printf("  opening (window made, opened, first paint):     %7.1f ms\n", Median(opening));
    std::printf("  in all:                                         %7.1f ms\n",
                Median(startup) + Median(capture) + Median(opening));
    std::printf("  the real bundle, exec to its window mapped:     %7.1f ms\n", Median(mapped));
    return 0;
}
