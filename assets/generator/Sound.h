/*
 * Owns a buffer of silence, sized in seconds at construction, which callers fill through the
 * mutable accessor and can then level, fade and convert to integers.
 */
#pragma once

#include <cstdint>
#include <vector>

// Mono samples in [-1, 1] at a fixed rate.
class Sound {
  public:
    static constexpr int kRate = 44100;

    explicit Sound(double seconds);

    std::vector<float>& samples() { return samples_; }
    const std::vector<float>& samples() const { return samples_; }
    int rate() const { return kRate; }
    double seconds() const { return double(samples_.size()) / kRate; }

    void normalise(double peak);
    void fadeOut(double seconds);
    std::vector<std::int16_t> pcm16() const;

  private:
    std::vector<float> samples_;
};
