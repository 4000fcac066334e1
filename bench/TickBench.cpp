// The animation tick against the memory-copy bound, on Qt's offscreen platform.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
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
    void Tick() {
        PlaceCreatures();
        window_->TM1_Action(nullptr);
    }
    void Display() { window_->_Widget()->repaint(); }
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
    testsupport::TempBundle bundle_;
    Ref<class MW> window_;
};

void Tick(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) scene.Tick();
}

// The same under CockOverlay's grey mask, where the glass shows over every pixel.
void TickUnderAGreyMask(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    scene.GreyMask(220);
    for (auto _ : state) scene.Tick();
}

void Display(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    scene.Tick();
    for (auto _ : state) scene.Display();
}

// What a tick cannot beat: one frame's bytes copied twice.
void CopyBound(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0) * state.range(1) * 4);
    std::vector<char> a(bytes, 1), b(bytes, 2), c(bytes, 3);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        std::memcpy(c.data(), b.data(), bytes);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(Tick)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TickUnderAGreyMask)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Display)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CopyBound)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each run's time per iteration, to print the ratios once all have run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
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

// Ten seconds of ticks at the design-time period, through the event loop.
void CpuShareAtDesignPeriod() {
    Scene scene(1920, 1080);
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        scene.Tick();
        scene.Display();
    });
    QElapsedTimer wall;
    const double cpuBefore = CpuSeconds();
    wall.start();
    ticks.start(200);
    QTimer::singleShot(10000, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    const double cpu = CpuSeconds() - cpuBefore;
    std::printf("CPU share over %.1f s of ticks every 200 ms at 1920x1080: %.1f %%\n",
                wall.elapsed() / 1000.0, 100.0 * cpu / (wall.elapsed() / 1000.0));
}

void ResidentMemoryOverTicks() {
    Scene scene(1920, 1080);
    long first = 0;
    for (int tick = 1; tick <= 10000; ++tick) {
        scene.Tick();
        if (tick == 100) first = ResidentKilobytes();
        if (tick == 100 || tick == 1000 || tick == 10000) {
            std::printf("resident memory after %5d ticks: %ld kB\n", tick, ResidentKilobytes());
        }
    }
    std::printf("growth from tick 100 to tick 10000: %ld kB\n", ResidentKilobytes() - first);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!std::getenv("XDG_RUNTIME_DIR"))
        setenv("XDG_RUNTIME_DIR", testsupport::MakeTempDir("xdg").c_str(), 1);
    platform::seams::StartFramework();
    Scene::ownResources();  // before any scene takes the bundle's place
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* size : {"1920/1080", "3840/2160"}) {
        const double tick = reporter.times["Tick/" + std::string(size) + "/real_time"];
        const double bound = reporter.times["CopyBound/" + std::string(size) + "/real_time"];
        if (bound > 0) std::printf("tick / copy bound at %s: %.2f\n", size, tick / bound);
    }
    CpuShareAtDesignPeriod();
    ResidentMemoryOverTicks();
    platform::seams::StopFramework();
    return 0;
}
