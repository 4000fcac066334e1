#pragma once

#include <cstdint>

#include "Integer.h"

namespace platform {

// Red, green, blue and alpha; alpha 0 is opaque.
struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    bool operator==(const Color&) const = default;
};

// A component above 255 counts as 255, one below 0 as 0.
Color RGB(Integer red, Integer green, Integer blue, Integer alpha = 0);

}  // namespace platform
