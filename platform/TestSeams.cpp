/*
 * Keeps one TestHooks object, made on first use, which small setters write and Hooks() hands out,
 * so a setting holds until something overwrites it. The rest stands in for a program's run:
 * StartFramework makes the QApplication, SetRunning switches the phase, ResetRuntime wipes state
 * between tests and StopFramework takes down windows and application. WaitForScripts, which
 * ResetRuntime calls first, bounds how long scripts may run on.
 */
#include "TestSeams.h"

#include <signal.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "RunStatic.h"
#include "Window.h"
#include "internal/AudioDevice.h"
#include "internal/RuntimeState.h"
#include "internal/ScriptReaper.h"
#include "internal/TestHooks.h"
#include "internal/UnhandledReporter.h"

namespace platform {

TestHooks& Hooks() {
    static TestHooks hooks;
    return hooks;
}

namespace seams {

namespace {

TestHooks& Shared() { return Hooks(); }

// True once the condition no longer holds, false if it still holds at the deadline.
template <class Condition>
bool WaitWhile(Condition condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (condition()) {
        // The condition is tested before the clock, so a deadline of 0 still gives it one chance.
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The process's children, as Linux lists them for each of its threads.
std::vector<pid_t> ChildrenOf(pid_t pid) {
    std::vector<pid_t> children;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    // For a process that has already ended, the error code makes this an empty loop instead of an
    // exception.
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream list(task.path() / "children");
        for (pid_t child; list >> child;) children.push_back(child);
    }
    return children;
}

// A script's own commands run on when the script alone is killed.
void KillWithDescendants(pid_t pid) {
    // Stopped first, so that it starts no more children while they are being listed. It is killed
    // last because children of a dead parent are handed to another process and would no longer be
    // found under this pid.
    kill(pid, SIGSTOP);
    for (pid_t child : ChildrenOf(pid)) KillWithDescendants(child);
    kill(pid, SIGKILL);
}

}  // namespace

void SetExecutablePath(const std::string& path) { Shared().executablePath = path; }

// Replaces what is left of an earlier script; nothing is appended.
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

// Returns 0 when the scripts end by themselves in time. Otherwise each one left is killed with its
// descendants, and up to 5 s more go to waiting for the reaper's count to reach 0, so a call with
// the default deadline can take about 15 s.
std::size_t WaitForScripts(std::chrono::milliseconds deadline) {
    ScriptReaper& reaper = ScriptReaper::Shared();
    const auto running = [&] { return reaper.Running() > 0; };
    if (WaitWhile(running, deadline)) return 0;
    std::size_t killed = 0;
    reaper.ForEachRunning([&](pid_t script) {
        KillWithDescendants(script);
        ++killed;
    });
    WaitWhile(running, std::chrono::seconds(5));
    return killed;
}

namespace {
std::unique_ptr<QApplication> application;
}  // namespace

void StartFramework() {
    // Static because QApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) application = std::make_unique<QApplication>(argc, argv);
    RuntimeState::Shared().phase = RuntimeState::Phase::Starting;
}

void StopFramework() {
    // Widgets must be gone before the QApplication they depend on.
    Window::_DestroyAll();
    application.reset();
}

void SetRunning(bool running) {
    RuntimeState::Shared().phase = running ? RuntimeState::Phase::Running : RuntimeState::Phase::Starting;
}

void ResetRuntime() {
    WaitForScripts();
    Window::_DestroyAll();
    RuntimeState& state = RuntimeState::Shared();
    state.app = nullptr;
    state.quitRequested = false;
    state.exitCode = 0;
    state.startupFailed = false;
    UnhandledReporter::Shared().Clear();
    _ResetRunStatics();
    TestHooks& hooks = Shared();
    hooks.randomScript.clear();
    hooks.rndScript.clear();
    hooks.ticks.reset();
    hooks.mainScreenSize.reset();
    hooks.drawLowest = false;
    // An empty initialiser brings back the Recorder's default callbacks, which do nothing but can
    // be called.
    hooks.recorder = {};
    hooks.pictureOpens.clear();
    hooks.menuChildMiss.clear();
    hooks.menuChildMissedOn.reset();
}

}  // namespace seams
}  // namespace platform
