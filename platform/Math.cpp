/*
 * Supplies random fractions and the sine and cosine of angles in radians; a draw scripted by the
 * test hooks is used before the engine is touched.
 */
#include "Math.h"

#include <cmath>
#include <random>

#include "internal/TestHooks.h"

namespace platform {

double Rnd() {
    const auto scripted = WithHooks([](TestHooks& hooks) { return hooks.ChosenDraw(hooks.rndScript, 0); });
    if (scripted) return *scripted;
    // Seeded once, at the first unscripted draw; later draws continue the same sequence.
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

double Sin(double radians) { return std::sin(radians); }

double Cos(double radians) { return std::cos(radians); }

}  // namespace platform
