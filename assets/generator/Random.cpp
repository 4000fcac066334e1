/*
 * Steps a 64-bit state by a fixed constant and scrambles it into each output. The other draws all
 * consume this one stream, so results depend on the seed and on the order of calls.
 */
#include "Random.h"

#include <cmath>
#include <numbers>

Random::Random(std::uint64_t seed) : state_(seed) {}

std::uint64_t Random::next() {
    // SplitMix64: tiny, fast, and identical on every platform.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Random::uniform() {
    constexpr double kScale = 1.0 / 9007199254740992.0;  // 2^-53
    // Dropping 11 bits leaves 53, which a double holds exactly, so the result stays below 1.
    return static_cast<double>(next() >> 11) * kScale;
}

double Random::uniform(double low, double high) { return low + (high - low) * uniform(); }

double Random::normal() {
    const double u1 = 1.0 - uniform();  // (0, 1], keeps log finite
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

int Random::integer(int low, int high) {
    // Needs low <= high, since a span of 0 would divide by zero.
    const auto span = static_cast<std::uint64_t>(high - low + 1);
    return low + static_cast<int>(next() % span);
}

bool Random::chance(double probability) { return uniform() < probability; }
