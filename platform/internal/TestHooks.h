#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "../Object.h"
#include "../TestSeams.h"

namespace platform {

// Storage behind the test seams. Only the tests' flavour of the platform has it.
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

    // The draw the tests chose: the next of that script, else the lowest value while every draw is to be the
    // lowest; nothing when a real draw is due.
    std::optional<double> ChosenDraw(std::deque<double>& script, double lowest) {
        if (script.empty()) return drawLowest ? std::optional(lowest) : std::nullopt;
        const double next = script.front();
        script.pop_front();
        return next;
    }
};

#ifdef PLATFORM_TEST_SEAMS
inline constexpr bool kTestHooks = true;
#else
inline constexpr bool kTestHooks = false;
#endif
TestHooks& Hooks();  // defined in the tests' flavour only

// Reads or writes the hooks in the tests' flavour. The shipped flavour compiles the use away, at every level
// of optimisation, and gives its result type's empty value.
template <class HookUse>
auto WithHooks(HookUse use) {
    if constexpr (kTestHooks) {
        return use(Hooks());
    } else {
        return std::invoke_result_t<HookUse, TestHooks&>();
    }
}

}  // namespace platform
