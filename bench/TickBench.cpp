// The animation's whole frame (the tick, the repaint and the flush to the X server) against the memory-copy
// bound, on Xvfb at 1920x1080 and 3840x2160: each size in a child process of its own on a display of that
// size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "TempBundle.h"
#include "XvfbDisplay.h"
#include "app/Module1.h"
#include "app/Startup.h"
#include "overlay/MW.h"
#include "platform/Cast.h"
#include "platform/FolderItem.h"
#include "platform/TestSeams.h"
#include "platform/Timer.h"
#include "platform/internal/PictureData.h"
#include "platform/internal/WindowWidget.h"

namespace {

using namespace prank;

// Notes each paint of the window: a frame has reached the X server once its paint is done.
class Paints : public QObject {
  public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

// A window opened at the given screen size, in a bundle whose scripts do nothing.
class Scene {
  public:
    Scene(int width, int height) : width_(width), height_(height) {
        seams::ResetRuntime();
        seams::SetMainScreenSize(std::pair<Integer, Integer>{width, height});
        bundle_.CopyResourcesFrom(ownResources());
        bundle_.AddRecordingScript("SetVolume");
        _NewAppInstance();
        ScreenShot = New<Picture>(width, height);
        ScreenShot->_Data().Image() = testsupport::KnownPicture(width, height);
        window_ = MW();
        for (const char* timer : {"TM1", "TM2", "TM3"}) {
            Cast<Timer>(window_->_ControlByName(timer))->SetRunMode(0);
        }
        window_->_Widget()->installEventFilter(&paints_);
        window_->TM1_Action(nullptr);  // the first tick re-enters both slots
        // The window is exposed, and so repaints, once the loop has handled its first events.
        for (int pass = 0; pass < 10; ++pass) QCoreApplication::processEvents();
    }
    ~Scene() {
        window_ = nullptr;
        ScreenShot = nullptr;
        seams::ResetRuntime();
    }

    // Both creatures on the screen, far from their exit bounds.
    void PlaceCreatures() {
        (*window_->cockX)(0) = width_ / 3;
        (*window_->cockY)(0) = height_ / 2;
        (*window_->cockX)(1) = width_ / 2;
        (*window_->cockY)(1) = height_ / 3;
    }
    // A tick, and the event loop until the window has painted what changed and sent it to the X server.
    void Frame() {
        PlaceCreatures();
        window_->TM1_Action(nullptr);
        const int before = paints_.count;
        for (int pass = 0; pass < 100 && paints_.count == before; ++pass) QCoreApplication::processEvents();
    }
    void FullRepaint() { window_->_Widget()->repaint(); }
    void GreyMask(Integer grey) {
        Ref<Graphics> mask = window_->BGMask->Mask(true)->Graphics();
        mask->SetForeColor(RGB(grey, grey, grey));
        mask->FillRect(0, 0, width_, height_);
    }

    static std::string& ownResources() {
        static std::string folder = platform::_GetApplicationBundleResources()->NativePath().string();
        return folder;
    }

  private:
    int width_;
    int height_;
    Paints paints_;
    testsupport::TempBundle bundle_;
    Ref<class MW> window_;
};

QSize ScreenSize() { return QGuiApplication::primaryScreen()->size(); }

void Frame(benchmark::State& state) {
    Scene scene(ScreenSize().width(), ScreenSize().height());
    for (auto _ : state) scene.Frame();
}

// The same under CockOverlay's grey mask, where the glass shows over every pixel.
void FrameUnderAGreyMask(benchmark::State& state) {
    Scene scene(ScreenSize().width(), ScreenSize().height());
    scene.GreyMask(220);
    for (auto _ : state) scene.Frame();
}

// A paint of the whole window and its flush, as every frame was before only what changed was sent.
void FullRepaint(benchmark::State& state) {
    Scene scene(ScreenSize().width(), ScreenSize().height());
    scene.Frame();
    for (auto _ : state) scene.FullRepaint();
}

// What a frame cannot beat: one frame's bytes copied twice.
void CopyBound(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(ScreenSize().width() * ScreenSize().height() * 4);
    std::vector<char> a(bytes, 1), b(bytes, 2), c(bytes, 3);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        std::memcpy(c.data(), b.data(), bytes);
        benchmark::ClobberMemory();
    }
}

// Process time: Qt's X connection reads its events on a thread of its own.
BENCHMARK(Frame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(FrameUnderAGreyMask)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(FullRepaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(CopyBound)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Keeps each run's time per iteration, to print the ratios once all have run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Ten seconds of frames at the design-time period, through the event loop.
void CpuShareAtDesignPeriod() {
    Scene scene(ScreenSize().width(), ScreenSize().height());
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] { scene.Frame(); });
    QElapsedTimer wall;
    const double cpuBefore = CpuSeconds();
    wall.start();
    ticks.start(200);
    QTimer::singleShot(10000, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    const double cpu = CpuSeconds() - cpuBefore;
    std::printf("CPU share over %.1f s of frames every 200 ms: %.2f %%\n", wall.elapsed() / 1000.0,
                100.0 * cpu / (wall.elapsed() / 1000.0));
}

void ResidentMemoryOverTicks() {
    Scene scene(ScreenSize().width(), ScreenSize().height());
    long first = 0;
    for (int tick = 1; tick <= 10000; ++tick) {
        scene.Frame();
        if (tick == 100) first = ResidentKilobytes();
        if (tick == 100 || tick == 1000 || tick == 10000) {
            std::printf("resident memory after %5d ticks: %ld kB\n", tick, ResidentKilobytes());
        }
    }
    std::printf("growth from tick 100 to tick 10000: %ld kB\n", ResidentKilobytes() - first);
}

// The benchmarks on the display this process was started on, at its screen's size.
int RunOnThisDisplay(int argc, char** argv) {
    platform::seams::StartFramework();
    Scene::ownResources();  // before any scene takes the bundle's place
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bound = reporter.times["CopyBound/process_time"];
    for (const char* frame : {"Frame", "FrameUnderAGreyMask", "FullRepaint"}) {
        std::printf("CPU of %s / copy bound: %.3f\n", frame,
                    reporter.times[frame + std::string("/process_time")] / bound);
    }
    CpuShareAtDesignPeriod();
    ResidentMemoryOverTicks();
    platform::seams::StopFramework();
    return 0;
}

constexpr const char* kOnThisDisplay = "--on-this-display";

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == kOnThisDisplay) return RunOnThisDisplay(argc - 1, argv + 1);
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
        testsupport::XvfbDisplay display(width, height);
        std::vector<std::string> command = {"/proc/self/exe", kOnThisDisplay};
        for (int arg = 1; arg < argc; ++arg) command.push_back(argv[arg]);
        testsupport::Process::Environment environment = display.Environment();
        environment["QT_QPA_PLATFORM"] = "xcb";
        const auto result = testsupport::RunCommand(command, environment, std::chrono::minutes(10));
        std::printf("at %dx%d, on Xvfb:\n%s%s", width, height, result.out.c_str(),
                    result.status == 0 ? "" : result.err.c_str());
        std::fflush(stdout);
    }
    return 0;
}
