/*
 * Sizes the sample buffer, scales and fades it in place, and converts it to 16-bit integers.
 */
#include "Sound.h"

#include <algorithm>
#include <cmath>

Sound::Sound(double seconds) : samples_(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f) {}

void Sound::normalise(double peak) {
    float loudest = 0;
    for (const float s : samples_) loudest = std::max(loudest, std::fabs(s));
    // Silence has no peak to divide by and stays as it is.
    if (loudest == 0) return;
    const auto gain = static_cast<float>(peak / loudest);
    for (float& s : samples_) s *= gain;
}

void Sound::fadeOut(double seconds) {
    // A fade longer than the sound covers all of it.
    const auto count = std::min(samples_.size(), static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < count; ++i) samples_[samples_.size() - 1 - i] *= float(i) / float(count);
}

std::vector<std::int16_t> Sound::pcm16() const {
    std::vector<std::int16_t> out;
    out.reserve(samples_.size());
    // Clamping first keeps louder samples from overflowing 16 bits; -1 becomes -32767.
    for (const float s : samples_)
        out.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
    return out;
}
