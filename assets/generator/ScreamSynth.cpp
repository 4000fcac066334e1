/*
 * Synthesises a scream sample by sample. A phase advances at the current pitch, which follows the
 * contour with vibrato and random wander, and is turned into a sum of harmonics. That source is
 * modulated, mixed with noise, run through four parallel band-pass filters and scaled by an
 * envelope; the finished buffer is then levelled, soft-clipped, levelled again and faded. Phase,
 * wander and filters carry state between samples, so samples must be made in order.
 */
#include "ScreamSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "Biquad.h"
#include "Random.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kMaxHarmonics = 48;
constexpr double kSpectralTilt = 1.1;  // harmonic k has 1/k^tilt of the fundamental
// Harmonics stop at this share of the sample rate, a little under the 0.5 above which they would
// alias.
constexpr double kNyquistShare = 0.45;

constexpr double kAttackSeconds = 0.07, kReleaseSeconds = 0.3;
constexpr double kVibratoOnsetSeconds = 0.25;  // vibrato grows in once the pitch settles
// Smoothing unit noise by this factor leaves a variance of about half the factor, 0.001, so the
// scale that restores a deviation of one is about 31.6.
constexpr double kJitterSmoothing = 0.002;
// Scale factors that give each random signal a deviation of about one.
const double kWanderScale = 1 / std::sqrt(kJitterSmoothing / 2);
constexpr double kFlutterHz = 70;
constexpr double kFlutterScale = 29;         // uniform noise low-passed at kFlutterHz
const double kBreathScale = std::sqrt(3.0);  // uniform noise in [-1, 1]
constexpr int kFilterUpdateSamples = 64;

// Formant bandwidths and gains; the fourth formant stays put and adds edge.
constexpr std::array<double, 4> kBandwidths{90, 120, 180, 250};
constexpr std::array<double, 4> kFormantGains{1.0, 0.7, 0.45, 0.25};
constexpr double kFourthFormantHz = 3800;
constexpr double kDirectShare = 0.04;
constexpr double kDrive = 1.5, kPeak = 0.9, kFadeSeconds = 0.05;

template <typename Point, typename Value>
double interpolate(const std::vector<Point>& points, double at, Value value) {
    // Needs a non-empty list sorted by position. Positions outside it take the value of the
    // nearest end point.
    if (at <= points.front().at) return value(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        if (at <= points[i].at) {
            // The previous point has already been ruled out, so the divisor is positive even if
            // two points share a position. At 0.3 between points at 0.2 and 0.6, t is 0.25.
            const double t = (at - points[i - 1].at) / (points[i].at - points[i - 1].at);
            return value(points[i - 1]) + (value(points[i]) - value(points[i - 1])) * t;
        }
    return value(points.back());
}

}  // namespace

ScreamSynth::ScreamSynth(ScreamVoice voice) : voice_(std::move(voice)) {}

double ScreamSynth::pitchAt(double fraction) const {
    return interpolate(voice_.pitch, fraction, [](const ScreamVoice::PitchPoint& p) { return p.hz; });
}

ScreamVoice::VowelPoint ScreamSynth::vowelAt(double fraction) const {
    using V = ScreamVoice::VowelPoint;
    return {fraction, interpolate(voice_.vowels, fraction, [](const V& v) { return v.f1; }),
            interpolate(voice_.vowels, fraction, [](const V& v) { return v.f2; }),
            interpolate(voice_.vowels, fraction, [](const V& v) { return v.f3; })};
}

double ScreamSynth::envelopeAt(double seconds) const {
    const auto raised = [](double x) {
        return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x, 0.0, 1.0));
    };
    // Clamping holds each half-cosine ramp at 1 beyond its span, so a voice longer than 0.37
    // seconds has a level stretch in between.
    return raised(seconds / kAttackSeconds) * raised((voice_.seconds - seconds) / kReleaseSeconds);
}

// Sum of sines up to the band limit, by the Chebyshev recurrence instead of one sin() per harmonic.
double ScreamSynth::harmonics(double phase, double hz) {
    // At 1000 Hz the limit of 19845 Hz allows 19 harmonics. Low pitches are capped, and the
    // fundamental is kept however high the pitch.
    const int count = std::clamp(static_cast<int>(kNyquistShare * Sound::kRate / hz), 1, kMaxHarmonics);
    const double angle = kTwoPi * phase;
    const double twoCos = 2 * std::cos(angle);
    double previous = 0, current = std::sin(angle), sum = 0;
    for (int k = 1; k <= count; ++k) {
        sum += current / std::pow(k, kSpectralTilt);
        // Uses sin((k+1)a) = 2 cos(a) sin(ka) - sin((k-1)a), started from sin(0) and sin(a).
        const double next = twoCos * current - previous;
        previous = current;
        current = next;
    }
    return sum;
}

Sound ScreamSynth::render() const {
    Sound sound(voice_.seconds);
    Random random(voice_.seed);
    std::array<Biquad, 4> formants;
    Biquad flutter;
    flutter.setLowPass(kFlutterHz, 0.7, Sound::kRate);
    // Reference for the loudness below; the contour needs at least one point, as the result is
    // dereferenced.
    const double peakPitch = std::max_element(voice_.pitch.begin(), voice_.pitch.end(), [](auto& a, auto& b) {
                                 return a.hz < b.hz;
                             })->hz;

    double phase = 0, wander = 0;
    for (std::size_t i = 0; i < sound.samples().size(); ++i) {
        const double t = double(i) / Sound::kRate;
        const double fraction = t / voice_.seconds;
        // Retunes the filters about every 1.5 ms. Sample 0 is included, so they are set before
        // their first use.
        if (i % kFilterUpdateSamples == 0) {
            const auto vowel = vowelAt(fraction);
            const std::array<double, 4> centres{vowel.f1, vowel.f2, vowel.f3, kFourthFormantHz};
            for (std::size_t f = 0; f < formants.size(); ++f)
                formants[f].setBandPass(centres[f], centres[f] / kBandwidths[f], Sound::kRate);
        }
        // Wander, flutter and breath draw their noise even at strength 0, so changing one strength
        // leaves the random sequence of the others alone.
        wander += kJitterSmoothing * (random.normal() - wander);
        const double vibrato = voice_.vibratoDepth * std::sin(kTwoPi * voice_.vibratoHz * t) *
                               std::min(1.0, t / kVibratoOnsetSeconds);
        const double base = pitchAt(fraction);
        const double hz = base * (1 + vibrato + voice_.jitter * wander * kWanderScale);
        phase = std::fmod(phase + hz / Sound::kRate, 2.0);  // two cycles, for the subharmonic

        double source = harmonics(phase, hz);
        // Runs at half the pitch, so neighbouring cycles differ in level. With the phase wrapped
        // at 1 this sine would never go negative and the alternation would be lost.
        source *= 1 + voice_.subharmonic * std::sin(std::numbers::pi * phase);
        source *= 1 + voice_.roughness * kFlutterScale * flutter.process(random.uniform(-1, 1));
        source += voice_.breath * kBreathScale * random.uniform(-1, 1);

        double voiced = kDirectShare * source;
        for (std::size_t f = 0; f < formants.size(); ++f)
            voiced += kFormantGains[f] * formants[f].process(source);
        // Higher notes are louder: at half the peak pitch the factor is 0.7 + 0.15 = 0.85.
        const double loudness = envelopeAt(t) * (0.7 + 0.3 * base / peakPitch);
        sound.samples()[i] = static_cast<float>(voiced * loudness);
    }
    // The peak must be 1 here, because the level decides how hard the tanh curve bends the signal.
    sound.normalise(1.0);
    for (float& s : sound.samples()) s = static_cast<float>(std::tanh(kDrive * s) / std::tanh(kDrive));
    sound.normalise(kPeak);
    sound.fadeOut(kFadeSeconds);
    return sound;
}
