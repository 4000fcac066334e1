/*
 * Gives the tick count a test has set, else the steady clock in whole sixtieths, rounded down:
 * 1.99 s is 119.
 */
#include "Ticks.h"

#include <chrono>

#include "internal/TestHooks.h"

namespace platform {

Integer Ticks() {
    if (const auto seam = WithHooks([](const TestHooks& hooks) { return hooks.ticks; })) return *seam;
    using Sixtieths = std::chrono::duration<Integer, std::ratio<1, 60>>;
    return std::chrono::duration_cast<Sixtieths>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
