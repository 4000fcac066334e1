#pragma once

#include <random>

#include "Integer.h"
#include "Object.h"

namespace platform {

// A random source, seeded by the platform.
class Random : public Object {
  public:
    Random();

    // An integer from minimum to maximum, both included.
    Integer InRange(Integer minimum, Integer maximum);
    // A fraction from 0 up to 1, 1 excluded.
    double Number();

  private:
    std::mt19937_64 engine_;
};

}  // namespace platform
