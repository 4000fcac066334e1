/*
 * Turns rows of server pixels into R, G, B bytes. The constructor checks the format and reduces
 * each mask to a shift and a maximum. toRgb then reorders bytes directly for the common layout;
 * for others it assembles each pixel into a number, cuts out the three channels and stretches each
 * to 0..255.
 */
#include "PixelLayout.h"

#include <bit>
#include <stdexcept>
#include <string>

namespace {
constexpr uint32_t kRedMask = 0xff0000;
constexpr uint32_t kGreenMask = 0x00ff00;
constexpr uint32_t kBlueMask = 0x0000ff;
constexpr uint32_t kFullChannel = 0xff;
constexpr int kBitsPerByte = 8;
constexpr int kRgbBytes = 3;
}  // namespace

PixelLayout::PixelLayout(int bitsPerPixel, bool mostSignificantFirst, uint32_t redMask, uint32_t greenMask,
                         uint32_t blueMask)
    : bytesPerPixel_(bitsPerPixel / kBitsPerByte),
      mostSignificantFirst_(mostSignificantFirst),
      channels_{channelOf(redMask), channelOf(greenMask), channelOf(blueMask)} {
    if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) {
        throw std::runtime_error("unsupported pixel size of " + std::to_string(bitsPerPixel) + " bits");
    }
    if (redMask == 0 || greenMask == 0 || blueMask == 0)
        throw std::runtime_error("the screen is not true-colour");
    commonLayout_ = bitsPerPixel == 32 && !mostSignificantFirst && redMask == kRedMask &&
                    greenMask == kGreenMask && blueMask == kBlueMask;
}

void PixelLayout::toRgb(const uint8_t* pixels, int width, uint8_t* rgb) const {
    if (!commonLayout_) {
        toRgbByMasks(pixels, width, rgb);
        return;
    }
    // Least significant byte first, 0x00RRGGBB lies in memory as B, G, R and an unused byte.
    for (int x = 0; x < width; ++x, pixels += 4, rgb += kRgbBytes) {
        rgb[0] = pixels[2];
        rgb[1] = pixels[1];
        rgb[2] = pixels[0];
    }
}

void PixelLayout::toRgbByMasks(const uint8_t* pixels, int width, uint8_t* rgb) const {
    for (int x = 0; x < width; ++x, pixels += bytesPerPixel_) {
        const uint32_t value = valueAt(pixels);
        for (const Channel& channel : channels_) *rgb++ = scaled(value, channel);
    }
}

uint32_t PixelLayout::valueAt(const uint8_t* pixel) const {
    uint32_t value = 0;
    for (int i = 0; i < bytesPerPixel_; ++i) {
        // The bytes 0x12 0x34 give 0x1234 when the most significant comes first, otherwise 0x3412.
        const int byte = mostSignificantFirst_ ? i : bytesPerPixel_ - 1 - i;
        value = (value << kBitsPerByte) | pixel[byte];
    }
    return value;
}

PixelLayout::Channel PixelLayout::channelOf(uint32_t mask) {
    // The initializer list calls this before the constructor rejects a zero mask, and shifting by
    // countr_zero(0), which is 32, would be undefined.
    if (mask == 0) return {};
    const int shift = std::countr_zero(mask);
    // Mask 0xf800 gives shift 11 and maximum 31.
    return {shift, mask >> shift};
}

uint8_t PixelLayout::scaled(uint32_t value, const Channel& channel) {
    const uint32_t raw = (value >> channel.shift) & channel.max;
    if (channel.max == kFullChannel) return static_cast<uint8_t>(raw);
    // Adding half the maximum rounds to nearest: 16 of 31 becomes (4080 + 15) / 31 = 132. The
    // product is 64-bit because a wide channel would overflow 32 bits.
    return static_cast<uint8_t>((uint64_t{raw} * kFullChannel + channel.max / 2) / channel.max);
}
