/*
 * Draws numbers from a Mersenne Twister engine unless the test hooks supply a scripted draw. Both
 * methods ask the hooks first, and a scripted draw leaves the engine's sequence where it was.
 */
#include "Random.h"

#include "OutOfBoundsException.h"
#include "internal/TestHooks.h"

namespace platform {

Random::Random() : engine_(std::random_device{}()) {}

Integer Random::InRange(Integer minimum, Integer maximum) {
    const auto scripted = WithHooks(
        [&](TestHooks& hooks) { return hooks.ChosenDraw(hooks.randomScript, static_cast<double>(minimum)); });
    if (scripted) {
        // The cast drops the fraction before the range check, so a scripted 3.7 counts as 3.
        const auto value = static_cast<Integer>(*scripted);
        if (value < minimum || value > maximum) {
            throw OutOfBoundsException("scripted draw " + std::to_string(value) + " is outside InRange(" +
                                       std::to_string(minimum) + ", " + std::to_string(maximum) + ")");
        }
        return value;
    }
    // The distribution requires that minimum is not greater than maximum.
    return std::uniform_int_distribution<Integer>(minimum, maximum)(engine_);
}

double Random::Number() {
    const auto scripted = WithHooks([](TestHooks& hooks) { return hooks.ChosenDraw(hooks.randomScript, 0); });
    if (scripted) return *scripted;
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
}

}  // namespace platform
