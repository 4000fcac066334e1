#pragma once

#include <array>
#include <cstdint>

// How the server lays out a pixel of a true-colour image, and the conversion of a row to 8-bit RGB.
class PixelLayout {
  public:
    struct Channel {
        int shift = 0;
        uint32_t max = 0;  // the channel's largest value, after shifting
    };

    // Throws std::runtime_error for layouts it cannot convert (not 16, 24 or 32 bits a pixel, or no mask).
    PixelLayout(int bitsPerPixel, bool mostSignificantFirst, uint32_t redMask, uint32_t greenMask,
                uint32_t blueMask);

    int bytesPerPixel() const { return bytesPerPixel_; }

    // Writes width * 3 bytes of R, G, B to rgb.
    void toRgb(const uint8_t* pixels, int width, uint8_t* rgb) const;

  private:
    static Channel channelOf(uint32_t mask);
    static uint8_t scaled(uint32_t value, const Channel& channel);
    uint32_t valueAt(const uint8_t* pixel) const;
    void toRgbByMasks(const uint8_t* pixels, int width, uint8_t* rgb) const;

    int bytesPerPixel_ = 0;
    bool mostSignificantFirst_ = false;
    bool commonLayout_ = false;  // 32-bit little-endian xRGB, what nearly every server uses
    std::array<Channel, 3> channels_{};
};
