/*
 * Builds a colour from wide integers, clamping each component before it is narrowed to a byte: 300
 * becomes 255, where a bare cast would give 44.
 */
#include "Color.h"

#include <algorithm>

namespace platform {

namespace {
std::uint8_t Component(Integer value) {
    return static_cast<std::uint8_t>(std::clamp<Integer>(value, 0, 255));
}
}  // namespace

Color RGB(Integer red, Integer green, Integer blue, Integer alpha) {
    return {Component(red), Component(green), Component(blue), Component(alpha)};
}

}  // namespace platform
