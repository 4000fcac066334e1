#pragma once

#include <cstdint>

// Seeded generator with its own number-to-range mapping, so the generated
// assets do not depend on how a standard library implements distributions.
class Random {
  public:
    explicit Random(std::uint64_t seed);

    double uniform();                         // [0, 1)
    double uniform(double low, double high);  // [low, high)
    double normal();                          // mean 0, deviation 1
    int integer(int low, int high);           // [low, high]
    bool chance(double probability);

  private:
    std::uint64_t next();

    std::uint64_t state_;
};
