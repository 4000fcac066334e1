// Each program on Xvfb at 1920x1080 and 3840x2160, beside xpenguins on the same display: its whole-process
// CPU per tick against two copies of one frame timed in the same run, its CPU share and xpenguins', the
// server's, and the pixels per frame that reach the X server, as X Damage reports them to a client of its
// own.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "OverlayRun.h"
#include "XvfbDisplay.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::OverlayRun;
using testsupport::Process;
using testsupport::ProcessorTime;
using testsupport::XvfbDisplay;

constexpr auto kSettle = 8s;    // start-up, the first tick and the first crack are left out
constexpr auto kMeasure = 30s;  // long enough for CockOverlay's cracks and the scream
// Raw damage comes rectangle by rectangle; a pause longer than this starts a new frame.
constexpr std::uint32_t kFrameGapMs = 2;

// The median time of copying one frame's bytes twice, in seconds.
double TwoCopies(int width, int height) {
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    std::vector<char> a(bytes, 1), b(bytes, 2), c(bytes, 3);
    std::vector<double> times;
    for (int run = 0; run < 30; ++run) {
        const auto start = Clock::now();
        std::memcpy(b.data(), a.data(), bytes);
        std::memcpy(c.data(), b.data(), bytes);
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Counts the frames and pixels drawn into one window, from a connection of its own.
class DamageMeter {
  public:
    DamageMeter(const std::string& display, xcb_window_t window)
        : connection_(xcb_connect(display.c_str(), nullptr)) {
        xcb_discard_reply(connection_, xcb_damage_query_version(connection_, 1, 1).sequence);
        damage_ = xcb_generate_id(connection_);
        xcb_damage_create(connection_, damage_, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(connection_);
        firstEvent_ = xcb_get_extension_data(connection_, &xcb_damage_id)->first_event;
    }
    ~DamageMeter() { xcb_disconnect(connection_); }

    void Count(Clock::time_point until) {
        while (Clock::now() < until) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection_);
            if (!event) {
                std::this_thread::sleep_for(1ms);
                continue;
            }
            if ((event->response_type & 0x7f) == firstEvent_ + XCB_DAMAGE_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                if (frames == 0 || notify->timestamp - last_ > kFrameGapMs) ++frames;
                last_ = notify->timestamp;
                pixels += static_cast<double>(notify->area.width) * notify->area.height;
            }
            free(event);
        }
    }
    void Reset() { frames = 0, pixels = 0; }

    long frames = 0;
    double pixels = 0;

  private:
    xcb_connection_t* connection_;
    xcb_damage_damage_t damage_ = 0;
    std::uint8_t firstEvent_ = 0;
    std::uint32_t last_ = 0;
};

struct Row {
    std::string program;
    long frames;
    double cpuPerTick, share, penguins, server, pixelsPerFrame;
};

Row Measure(const XvfbDisplay& display, const std::string& bundle, const std::string& tools) {
    Process penguins({"/usr/bin/xpenguins", "-q"}, display.Environment());
    OverlayRun run(display, bundle, {{"PATH", tools + ":" + std::getenv("PATH")}});
    const auto window = run.WaitForWindow(20s);
    if (!window) {
        std::fprintf(stderr, "%s showed no window\n", bundle.c_str());
        return {bundle, 0, 0, 0, 0, 0, 0};
    }
    DamageMeter meter(display.Name(), static_cast<xcb_window_t>(std::stoul(*window)));
    meter.Count(Clock::now() + kSettle);
    meter.Reset();

    const pid_t program = run.Program().Pid();
    const double cpu = ProcessorTime(program).count(), penguinCpu = ProcessorTime(penguins.Pid()).count();
    const double serverCpu = ProcessorTime(display.ServerPid()).count();
    const auto start = Clock::now();
    meter.Count(start + kMeasure);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    Row row{std::filesystem::path(bundle).stem().string(),
            meter.frames,
            (ProcessorTime(program).count() - cpu) / std::max(1L, meter.frames),
            100 * (ProcessorTime(program).count() - cpu) / wall,
            100 * (ProcessorTime(penguins.Pid()).count() - penguinCpu) / wall,
            100 * (ProcessorTime(display.ServerPid()).count() - serverCpu) / wall,
            meter.pixels / std::max(1L, meter.frames)};
    run.Program().Signal(SIGTERM);
    run.Finish(5s);
    penguins.Signal(SIGTERM);
    penguins.Finish(5s);
    return row;
}

}  // namespace

// With a build folder, that build's programs and tools are measured (to compare two builds).
int main(int argc, char** argv) {
    const std::string build = argc > 1 ? argv[1] : "";
    const std::vector<std::string> bundles =
        build.empty() ? std::vector<std::string>{testsupport::KumoBundle(), testsupport::CockBundle()}
                      : std::vector<std::string>{build + "/KumoOverlay.app", build + "/CockOverlay.app"};
    const std::string tools = build.empty() ? testsupport::ToolsBin() : build + "/bin";
    const std::vector<std::pair<int, int>> sizes = {{1920, 1080}, {3840, 2160}};
    for (const auto& [width, height] : sizes) {
        XvfbDisplay display(width, height);
        display.ShowOnRoot(testsupport::KnownPicture(width, height));
        const double bound = TwoCopies(width, height);
        std::printf("at %dx%d, %.0f s of each program beside xpenguins; two copies of a frame take %.2f ms\n",
                    width, height, std::chrono::duration<double>(kMeasure).count(), bound * 1e3);
        std::printf("  %-12s %7s %12s %9s %10s %10s %10s %14s\n", "program", "frames", "CPU/tick ms",
                    "/bound", "CPU share", "xpenguins", "Xvfb", "pixels/frame");
        for (const std::string& bundle : bundles) {
            const Row row = Measure(display, bundle, tools);
            std::printf("  %-12s %7ld %12.3f %9.3f %9.2f%% %9.2f%% %9.2f%% %14.0f\n", row.program.c_str(),
                        row.frames, row.cpuPerTick * 1e3, row.cpuPerTick / bound, row.share, row.penguins,
                        row.server, row.pixelsPerFrame);
        }
        std::printf("  (a whole window is %d pixels)\n", width * height);
        std::fflush(stdout);
    }
    return 0;
}
