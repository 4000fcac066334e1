#pragma once

#include "Sound.h"

class Random;

// Breaking glass: a thud, a sharp filtered-noise crash with a crunch of tiny grains, then shards
// tinkling down, thinning out over a second.
class GlassSynth {
  public:
    Sound render() const;

  private:
    void addImpact(Sound& sound) const;
    void addCrash(Sound& sound, Random& random) const;
    void addCrunch(Sound& sound, Random& random) const;
    void addTinkles(Sound& sound, Random& random) const;
    void addTinkle(Sound& sound, Random& random, double start, double loudness) const;
};
