#pragma once

#include <cstdint>
#include <vector>

#include "Sound.h"

// What makes one scream differ from another.
struct ScreamVoice {
    struct PitchPoint {
        double at;  // fraction of the duration
        double hz;
    };
    struct VowelPoint {
        double at;
        double f1, f2, f3;  // formant centres, Hz
    };

    double seconds;
    std::vector<PitchPoint> pitch;
    std::vector<VowelPoint> vowels;
    double vibratoHz;
    double vibratoDepth;  // fraction of the pitch
    double jitter;        // slow random pitch wander, fraction of the pitch
    double breath;        // share of noise in the source
    double roughness;     // random amplitude flutter
    double subharmonic;   // period doubling, the rasp of a strained voice
    std::uint64_t seed;
};

// A voice-like scream: a band-limited harmonic source following a pitch contour with vibrato,
// mixed with breath noise and shaped by moving formant resonances.
class ScreamSynth {
  public:
    explicit ScreamSynth(ScreamVoice voice);

    Sound render() const;

  private:
    double pitchAt(double fraction) const;
    ScreamVoice::VowelPoint vowelAt(double fraction) const;
    double envelopeAt(double seconds) const;
    static double harmonics(double phase, double hz);

    ScreamVoice voice_;
};
