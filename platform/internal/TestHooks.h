#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "../Object.h"
#include "../TestSeams.h"

namespace platform {

// Storage behind the test seams. Only the tests' flavour of the platform has it: in the shipped one Hooks()
// is nil at compile time, so every read of a hook compiles away.
struct TestHooks {
    std::string executablePath;
    std::deque<double> randomScript;
    std::deque<double> rndScript;
    bool drawLowest = false;
    std::optional<Integer> ticks;
    std::optional<std::pair<Integer, Integer>> mainScreenSize;
    seams::Recorder recorder;
    std::map<std::string, int> pictureOpens;
    std::string menuChildMiss;
    std::weak_ptr<const Object> menuChildMissedOn;
};

#ifdef PLATFORM_TEST_SEAMS
TestHooks* Hooks();
#else
constexpr TestHooks* Hooks() { return nullptr; }
#endif

// The draw the tests chose: the next of that script, else the lowest value while every draw is to be the
// lowest; nothing when a real draw is due.
inline std::optional<double> ChosenDraw(std::deque<double> TestHooks::*script, double lowest) {
    TestHooks* hooks = Hooks();
    if (!hooks) return std::nullopt;
    std::deque<double>& draws = hooks->*script;
    if (draws.empty()) return hooks->drawLowest ? std::optional(lowest) : std::nullopt;
    const double next = draws.front();
    draws.pop_front();
    return next;
}

}  // namespace platform
