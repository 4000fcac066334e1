#include "TestSeams.h"

#include <QApplication>
#include <memory>

#include "Window.h"
#include "internal/AudioDevice.h"
#include "internal/RuntimeState.h"
#include "internal/TestHooks.h"

namespace platform {

TestHooks* Hooks() {
    static TestHooks hooks;
    return &hooks;
}

namespace seams {

namespace {

TestHooks& Shared() { return *Hooks(); }

}  // namespace

void SetExecutablePath(const std::string& path) { Shared().executablePath = path; }

void ScriptRandom(std::vector<double> draws) { Shared().randomScript.assign(draws.begin(), draws.end()); }

void ScriptRnd(std::vector<double> draws) { Shared().rndScript.assign(draws.begin(), draws.end()); }

std::size_t RandomDrawsLeft() { return Shared().randomScript.size(); }

std::size_t RndDrawsLeft() { return Shared().rndScript.size(); }

void SetTicks(std::optional<Integer> ticks) { Shared().ticks = ticks; }

void SetMainScreenSize(std::optional<std::pair<Integer, Integer>> size) { Shared().mainScreenSize = size; }

void MakeMenuChildMiss(const std::string& name) { Shared().menuChildMiss = name; }

std::weak_ptr<const Object> MenuChildMissedOn() { return Shared().menuChildMissedOn; }

int PictureOpens(const std::string& name) { return Shared().pictureOpens[name]; }

void DrawLowest(bool lowest) { Shared().drawLowest = lowest; }

void SetRecorder(Recorder recorder) { Shared().recorder = std::move(recorder); }

void CloseAudio() { AudioDevice::Shared().Close(); }

int SoundsPlaying() { return AudioDevice::Shared().Playing(); }

namespace {
std::unique_ptr<QApplication> application;
}  // namespace

void StartFramework() {
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) application = std::make_unique<QApplication>(argc, argv);
    RuntimeState::Shared().phase = RuntimeState::Phase::Starting;
}

void StopFramework() {
    Window::_DestroyAll();
    application.reset();
}

void SetRunning(bool running) {
    RuntimeState::Shared().phase = running ? RuntimeState::Phase::Running : RuntimeState::Phase::Starting;
}

void ResetRuntime() {
    Window::_DestroyAll();
    RuntimeState& state = RuntimeState::Shared();
    state.app = nullptr;
    state.quitRequested = false;
    state.exitCode = 0;
    state.startupFailed = false;
    TestHooks& hooks = Shared();
    hooks.randomScript.clear();
    hooks.rndScript.clear();
    hooks.ticks.reset();
    hooks.mainScreenSize.reset();
    hooks.drawLowest = false;
    hooks.recorder = {};
    hooks.pictureOpens.clear();
    hooks.menuChildMiss.clear();
    hooks.menuChildMissedOn.reset();
}

}  // namespace seams
}  // namespace platform
