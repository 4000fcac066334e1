// From exec to the full-screen window showing the capture, on Xvfb at 1920x1080 and 3840x2160: the program's
// own start-up steps, the screen capture and the window's opening, timed in this process; and each real
// bundle's exec to the mapping of its window and to its first paint of the whole screen, seen from another X
// client through X Damage, with the bundle's resident memory once it shows.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

struct Shown {
    double mapped = -1;  // milliseconds from exec to the window's mapping
    double shown = -1;   // to the first damage of the whole screen after it
    long residentKb = 0;
};

long ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    }
    return 0;
}

// Damage to the root window includes its children's: the window's first paint is the first damage of the
// whole screen after the window is mapped.
Shown ExecToShown(const XvfbDisplay& display, const std::string& bundle) {
    xcb_connection_t* connection = xcb_connect(display.Name().c_str(), nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_discard_reply(connection, xcb_damage_query_version(connection, 1, 1).sequence);
    const std::uint8_t damageEvent =
        xcb_get_extension_data(connection, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
    xcb_damage_create(connection, xcb_generate_id(connection), screen->root,
                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    while (xcb_generic_event_t* stale = xcb_poll_for_event(connection)) free(stale);

    QElapsedTimer clock;
    clock.start();
    testsupport::OverlayRun run(display, bundle);
    Shown shown;
    while (shown.shown < 0 && clock.elapsed() < 10000) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            std::this_thread::sleep_for(200us);
            continue;
        }
        const int type = event->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY && shown.mapped < 0) shown.mapped = Milliseconds(clock);
        if (type == damageEvent && shown.mapped >= 0) {
            const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            if (damage->area.width == screen->width_in_pixels &&
                damage->area.height == screen->height_in_pixels) {
                shown.shown = Milliseconds(clock);
            }
        }
        free(event);
    }
    xcb_disconnect(connection);
    std::this_thread::sleep_for(1s);
    shown.residentKb = ResidentKilobytes(run.Program().Pid());
    run.Program().Signal(SIGTERM);
    run.Finish(5s);
    return shown;
}

}  // namespace

int main() {
    setenv("PATH", (testsupport::ToolsBin() + ":" + std::getenv("PATH")).c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
        XvfbDisplay display(width, height);
        display.ShowOnRoot(testsupport::KnownPicture(width, height));
        for (const auto& [name, value] : display.Environment()) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        std::vector<double> startup, capture, opening;
        for (int run = 0; run < kRuns; ++run) {
            const Phases phases = RunInProcess();
            startup.push_back(phases.startup);
            capture.push_back(phases.capture);
            opening.push_back(phases.opening);
        }
        std::printf("at %dx%d, median of %d runs:\n", width, height, kRuns);
        std::printf("  start-up (runtime, early start-up, framework): %7.1f ms\n", Median(startup));
        std::printf("  capture (App.Opening):                          %7.1f ms\n", Median(capture));
        std::printf("  opening (window made, opened, first paint):     %7.1f ms\n", Median(opening));
        std::printf("  in all, in this process:                        %7.1f ms\n",
                    Median(startup) + Median(capture) + Median(opening));
        for (const std::string& bundle : {testsupport::KumoBundle(), testsupport::CockBundle()}) {
            std::vector<double> mapped, shown, resident;
            for (int run = 0; run < kRuns; ++run) {
                const Shown one = ExecToShown(display, bundle);
                mapped.push_back(one.mapped);
                shown.push_back(one.shown);
                resident.push_back(static_cast<double>(one.residentKb));
            }
            const std::string name = std::filesystem::path(bundle).stem().string();
            std::printf("  %s, exec to its window mapped:           %7.1f ms\n", name.c_str(),
                        Median(mapped));
            std::printf("  %s, exec to the window showing the desktop: %7.1f ms\n", name.c_str(),
                        Median(shown));
            std::printf("  %s, resident memory once shown:          %7.0f MB\n", name.c_str(),
                        Median(resident) / 1024);
        }
        std::fflush(stdout);
    }
    return 0;
}
