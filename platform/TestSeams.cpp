#include "TestSeams.h"

#include <QApplication>
#include <memory>

#include "Window.h"
#include "internal/AudioDevice.h"
#include "internal/RuntimeState.h"
#include "internal/TestHooks.h"

namespace platform {

TestHooks& TestHooks::Shared() {
    static TestHooks hooks;
    return hooks;
}

namespace seams {

void SetExecutablePath(const std::string& path) { TestHooks::Shared().executablePath = path; }

void ScriptRandom(std::vector<double> draws) {
    TestHooks::Shared().randomScript.assign(draws.begin(), draws.end());
}

void ScriptRnd(std::vector<double> draws) {
    TestHooks::Shared().rndScript.assign(draws.begin(), draws.end());
}

std::size_t RandomDrawsLeft() { return TestHooks::Shared().randomScript.size(); }

std::size_t RndDrawsLeft() { return TestHooks::Shared().rndScript.size(); }

void SetTicks(std::optional<Integer> ticks) { TestHooks::Shared().ticks = ticks; }

void SetMainScreenSize(std::optional<std::pair<Integer, Integer>> size) {
    TestHooks::Shared().mainScreenSize = size;
}

void MakeMenuChildMiss(const std::string& name) { TestHooks::Shared().menuChildMiss = name; }

std::weak_ptr<const Object> MenuChildMissedOn() { return TestHooks::Shared().menuChildMissedOn; }

int PictureOpens(const std::string& name) { return TestHooks::Shared().pictureOpens[name]; }

void SetRecorder(Recorder recorder) { TestHooks::Shared().recorder = std::move(recorder); }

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
    TestHooks& hooks = TestHooks::Shared();
    hooks.randomScript.clear();
    hooks.rndScript.clear();
    hooks.ticks.reset();
    hooks.mainScreenSize.reset();
    hooks.recorder = {};
    hooks.pictureOpens.clear();
    hooks.menuChildMiss.clear();
    hooks.menuChildMissedOn.reset();
}

}  // namespace seams
}  // namespace platform
