/*
 * Synthesises one second of breaking glass by adding four layers into one buffer: a falling low
 * thump, a burst of filtered noise, a scatter of short noise grains and many small ringing shards.
 * render then normalises the mix and fades out its end. The last three layers draw from one Random
 * with a fixed seed, each going on where the one before stopped, so a changed number of draws in
 * one layer alters the layers after it.
 */
#include "GlassSynth.h"

#include <array>
#include <cmath>
#include <numbers>

#include "Biquad.h"
#include "Random.h"

namespace {

constexpr double kSeconds = 1.0;
constexpr std::uint64_t kSeed = 0x6A7C4A4E;
constexpr double kTwoPi = 2 * std::numbers::pi;

constexpr double kImpactSeconds = 0.12, kImpactDecay = 0.025, kImpactLoudness = 0.6;
constexpr double kImpactStartHz = 160, kImpactEndHz = 60;

constexpr double kCrashAttack = 0.002, kCrashDecay = 0.07, kCrashTail = 0.3, kCrashTailShare = 0.15;
constexpr double kCrashHighPassHz = 1500;
struct Band {
    double hz, gain;
};
// Glass rings in a few bands; these colour the crash.
constexpr std::array<Band, 5> kCrashBands{{{2300, 0.7}, {3600, 0.7}, {5100, 0.6}, {6900, 0.5}, {9200, 0.4}}};
constexpr double kCrashBandQ = 8, kCrashDirect = 0.5;

constexpr int kCrunchGrains = 120;
constexpr double kCrunchSeconds = 0.25, kCrunchHighPassHz = 3000, kCrunchLoudness = 0.6;

constexpr int kTinkles = 80;
constexpr double kTinkleEarliest = 0.06, kTinkleSpread = 0.9, kTinkleBunching = 1.7;
constexpr double kTinkleLoudness = 0.3;
struct Partial {
    double ratio, ratioJitter, gain, decay;
};
// Inharmonic partials of a small free-ringing shard; higher ones die faster.
constexpr std::array<Partial, 3> kShardPartials{
    {{1.0, 0.0, 1.0, 0.035}, {2.76, 0.1, 0.55, 0.02}, {5.4, 0.2, 0.3, 0.012}}};
constexpr double kShardLowHz = 2800, kShardHighHz = 8000, kShardTopHz = 16000;

constexpr double kPeak = 0.9, kFadeSeconds = 0.08;

// Adds to what is there, so layers can overlap, and drops values past the end, so a late shard may
// ring beyond the buffer.
void addAt(Sound& sound, std::size_t index, double value) {
    if (index < sound.samples().size()) sound.samples()[index] += static_cast<float>(value);
}

}  // namespace

Sound GlassSynth::render() const {
    Sound sound(kSeconds);
    Random random(kSeed);
    addImpact(sound);
    addCrash(sound, random);
    addCrunch(sound, random);
    addTinkles(sound, random);
    // The layers are summed without a limit, so their loudness constants set only the balance
    // between them; the final level is set here.
    sound.normalise(kPeak);
    sound.fadeOut(kFadeSeconds);
    return sound;
}

void GlassSynth::addImpact(Sound& sound) const {
    double phase = 0;
    const auto count = static_cast<std::size_t>(kImpactSeconds * Sound::kRate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / Sound::kRate;
        // Falls from 160 Hz towards 60 Hz and has reached about 97 Hz after 0.025 s.
        const double hz = kImpactEndHz + (kImpactStartHz - kImpactEndHz) * std::exp(-t / kImpactDecay);
        // The phase is summed sample by sample because the frequency keeps changing; multiplying
        // the current frequency by t would bend the pitch wrongly.
        phase += kTwoPi * hz / Sound::kRate;
        const double attack = std::min(1.0, t / 0.001);
        addAt(sound, i, kImpactLoudness * attack * std::exp(-t / kImpactDecay) * std::sin(phase));
    }
}

void GlassSynth::addCrash(Sound& sound, Random& random) const {
    Biquad highPass1, highPass2;
    highPass1.setHighPass(kCrashHighPassHz, 0.7, Sound::kRate);
    // Two equal filters in series cut the lows twice as steeply as one.
    highPass2.setHighPass(kCrashHighPassHz, 0.7, Sound::kRate);
    std::array<Biquad, kCrashBands.size()> bands;
    for (std::size_t b = 0; b < bands.size(); ++b)
        bands[b].setBandPass(kCrashBands[b].hz, kCrashBandQ, Sound::kRate);

    for (std::size_t i = 0; i < sound.samples().size(); ++i) {
        const double t = double(i) / Sound::kRate;
        const double noise = random.uniform(-1, 1);
        double rung = 0;
        for (std::size_t b = 0; b < bands.size(); ++b) rung += kCrashBands[b].gain * bands[b].process(noise);
        const double bright = highPass2.process(highPass1.process(noise));
        const double after = std::max(0.0, t - kCrashAttack);
        // A linear rise to 1 over 2 ms, then a fast and a slow decay whose shares of 0.85 and 0.15
        // add up to 1, so there is no jump between the two. After a further 0.3 s the fast part is
        // down to about 0.012 and the slow one still at 0.055.
        const double envelope = t < kCrashAttack ? t / kCrashAttack
                                                 : (1 - kCrashTailShare) * std::exp(-after / kCrashDecay) +
                                                       kCrashTailShare * std::exp(-after / kCrashTail);
        addAt(sound, i, envelope * (kCrashDirect * bright + rung));
    }
}

void GlassSynth::addCrunch(Sound& sound, Random& random) const {
    for (int g = 0; g < kCrunchGrains; ++g) {
        // Squaring bunches the grains near the beginning: a draw of 0.5 starts at 0.0625 s, not
        // 0.125 s. Later grains are also quieter, through the factor below.
        const double start = kCrunchSeconds * std::pow(random.uniform(), 2.0);
        const double length = random.uniform(0.001, 0.004);
        const double loudness = kCrunchLoudness * (1 - start / kCrunchSeconds) * random.uniform(0.3, 1.0);
        // A new filter for each grain, so that no ringing carries over from the last one.
        Biquad filter;
        filter.setHighPass(kCrunchHighPassHz, 0.7, Sound::kRate);
        const auto first = static_cast<std::size_t>(start * Sound::kRate);
        const auto count = static_cast<std::size_t>(length * Sound::kRate);
        for (std::size_t i = 0; i < count; ++i) {
            // Starts at 0, reaches 1 in the middle and falls back, so a grain has no click at its
            // edges.
            const double window = 0.5 - 0.5 * std::cos(kTwoPi * double(i) / double(count));
            addAt(sound, first + i, loudness * window * filter.process(random.uniform(-1, 1)));
        }
    }
}

void GlassSynth::addTinkles(Sound& sound, Random& random) const {
    for (int i = 0; i < kTinkles; ++i) {
        // Most shards land early; the last few trickle in near the end.
        const double start = kTinkleEarliest + kTinkleSpread * std::pow(random.uniform(), kTinkleBunching);
        // With draws from 0 to 1, start is at most 0.96, so the base of the power stays positive.
        const double loudness = kTinkleLoudness * std::pow(1 - start, 1.3) * random.uniform(0.35, 1.0);
        addTinkle(sound, random, start, loudness);
    }
}

void GlassSynth::addTinkle(Sound& sound, Random& random, double start, double loudness) const {
    constexpr double kClickSeconds = 0.0004, kClickShare = 0.3, kRingFor = 5;
    const auto first = static_cast<std::size_t>(start * Sound::kRate);
    const auto clickCount = static_cast<std::size_t>(kClickSeconds * Sound::kRate);
    for (std::size_t i = 0; i < clickCount; ++i)
        addAt(sound, first + i, loudness * kClickShare * random.uniform(-1, 1));

    const double base = random.uniform(kShardLowHz, kShardHighHz);
    for (const Partial& partial : kShardPartials) {
        const double hz = base * (partial.ratio + random.uniform(-partial.ratioJitter, partial.ratioJitter));
        // For a base of 8000 Hz the second partial is at least 21280 Hz and is left out, while at
        // 2800 Hz all three stay. The skip comes before the draws for decay and phase, so a
        // dropped partial uses up fewer random numbers.
        if (hz > kShardTopHz) continue;
        const double decay = partial.decay * random.uniform(0.6, 1.4);
        const double phase = random.uniform(0, kTwoPi);
        // Five decay times take the partial down to e^-5, below 1 % of its start, so the cut is
        // hardly heard.
        const auto count = static_cast<std::size_t>(kRingFor * decay * Sound::kRate);
        for (std::size_t i = 0; i < count; ++i) {
            const double t = double(i) / Sound::kRate;
            addAt(sound, first + i,
                  loudness * partial.gain * std::exp(-t / decay) * std::sin(kTwoPi * hz * t + phase));
        }
    }
}
