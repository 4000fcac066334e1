#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Integer.h"

// Seams through which tests drive the platform. Only the tests' flavour of the platform library has them; the
// program never calls them.
namespace platform {
class Object;
}

namespace platform::seams {

// The file the platform takes for the program's executable (and so for its bundle).
void SetExecutablePath(const std::string& path);

// Scripted draws: while a script holds numbers, Random.InRange, Random.Number and Rnd take the next one
// instead of drawing (InRange checks that it lies in its bounds).
void ScriptRandom(std::vector<double> draws);
void ScriptRnd(std::vector<double> draws);
std::size_t RandomDrawsLeft();
std::size_t RndDrawsLeft();
// While on, a draw that no script gives takes its lowest value: InRange its minimum, Number and Rnd 0.
void DrawLowest(bool lowest);

// The tick clock's reading, in place of the monotonic clock; nullopt gives the real clock back.
void SetTicks(std::optional<Integer> ticks);

// The main screen's size, in place of what Qt reports; nullopt gives Qt's back.
void SetMainScreenSize(std::optional<std::pair<Integer, Integer>> size);

// Makes a menu bar's Child miss the top-level menu of that name (empty: find every one again).
void MakeMenuChildMiss(const std::string& name);
// The bar whose Child last missed on purpose, held weakly: expired once the bar has been let go.
std::weak_ptr<const Object> MenuChildMissedOn();

// How often the bundle's picture resource of that name was opened.
int PictureOpens(const std::string& name);

// Observes what the program asks the platform to do that a test cannot see otherwise; a callback the test
// leaves out does nothing.
struct Recorder {
    std::function<void(const std::string& soundFile)> soundPlayed = [](const std::string&) {};
    std::function<void(const std::string& scriptFile, const std::vector<std::string>& arguments)> scriptRun =
        [](const std::string&, const std::vector<std::string>&) {};
    std::function<void(Integer exitCode)> quitRequested = [](Integer) {};
    // Every entry of the array that FillPolygon was given, entry 0 included.
    std::function<void(const std::vector<Integer>& points)> polygonFilled = [](const std::vector<Integer>&) {
    };
};
void SetRecorder(Recorder recorder);

// Waits up to the deadline for the scripts that ExecuteAppleScript started, then kills those still running;
// how many it had to kill.
std::size_t WaitForScripts(std::chrono::milliseconds deadline = std::chrono::seconds(10));

// Closes the audio output, so that the next sound opened opens it anew with the environment of that moment;
// the number of sounds playing now.
void CloseAudio();
int SoundsPlaying();

// Starts the Qt side of the framework without a program's start-up, for unit tests on the offscreen platform.
void StartFramework();
// Ends it again before the process exits (Qt must not be torn down by the exit handlers).
void StopFramework();
// Puts the runtime in its event-loop phase, where an exception that leaves a handler is told and the run goes
// on, or back in its start-up phase, where it passes to the caller.
void SetRunning(bool running);
// Forgets the runtime's state between tests, once the scripts it started have ended: the quit request, the
// application object, the implicit windows, the exceptions told, the seams' settings, and the program's run
// statics, which take their start values.
void ResetRuntime();

}  // namespace platform::seams
