/*
 * Checks the conversion of raw server pixels to three bytes of RGB for several depths, byte orders
 * and colour masks. Each row converts two pixels in one call, so a wrong step from one pixel to
 * the next shows up as well. Layouts that cannot be converted must be refused by the constructor.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "PixelLayout.h"

namespace {
struct Case {
    const char* what;
    int bitsPerPixel;
    bool msbFirst;
    uint32_t red, green, blue;
    std::vector<uint8_t> pixels;  // two pixels as the server sends them
    std::array<uint8_t, 6> rgb;
};
}  // namespace

TEST(PixelLayout, ConvertsServerPixelsToRgb) {
    // Each channel is cut out by its mask and scaled to 0-255. In the big-endian 565 row, 0x8000
    // has red 16 of 31, which becomes 132 or 0x84, and 0x0001 has blue 1 of 31, which becomes 8.
    // The 0xff in the first row's last pixel lies outside the masks and must not matter.
    const std::vector<Case> cases = {
        {"32-bit xRGB, little-endian",
         32,
         false,
         0xff0000,
         0xff00,
         0xff,
         {0x30, 0x20, 0x10, 0x00, 0x03, 0x02, 0x01, 0xff},
         {0x10, 0x20, 0x30, 0x01, 0x02, 0x03}},
        {"32-bit xRGB, big-endian",
         32,
         true,
         0xff0000,
         0xff00,
         0xff,
         {0x00, 0x10, 0x20, 0x30, 0xff, 0x01, 0x02, 0x03},
         {0x10, 0x20, 0x30, 0x01, 0x02, 0x03}},
        {"32-bit xBGR",
         32,
         false,
         0xff,
         0xff00,
         0xff0000,
         {0x10, 0x20, 0x30, 0x00, 0x01, 0x02, 0x03, 0x00},
         {0x10, 0x20, 0x30, 0x01, 0x02, 0x03}},
        {"24-bit packed",
         24,
         false,
         0xff0000,
         0xff00,
         0xff,
         {0x30, 0x20, 0x10, 0x03, 0x02, 0x01},
         {0x10, 0x20, 0x30, 0x01, 0x02, 0x03}},
        {"16-bit 565, white and pure green",
         16,
         false,
         0xf800,
         0x07e0,
         0x001f,
         {0xff, 0xff, 0xe0, 0x07},
         {0xff, 0xff, 0xff, 0x00, 0xff, 0x00}},
        {"16-bit 565, big-endian, mid red and low blue",
         16,
         true,
         0xf800,
         0x07e0,
         0x001f,
         {0x80, 0x00, 0x00, 0x01},
         {0x84, 0x00, 0x00, 0x00, 0x00, 0x08}},
        {"30-bit deep colour",
         32,
         false,
         0x3ff00000,
         0x000ffc00,
         0x000003ff,
         {0xff, 0x03, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x3f},
         {0x00, 0x00, 0xff, 0xff, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelLayout layout(c.bitsPerPixel, c.msbFirst, c.red, c.green, c.blue);
        std::array<uint8_t, 6> rgb{};
        // The 2 counts pixels, not bytes; the output takes three bytes for each, which fills the
        // array of six.
        layout.toRgb(c.pixels.data(), 2, rgb.data());
        EXPECT_EQ(rgb, c.rgb);
    }
}

TEST(PixelLayout, RefusesWhatItCannotConvert) {
    // Both are refused on construction, before there are any pixels to read.
    EXPECT_THROW(PixelLayout(8, false, 0, 0, 0), std::runtime_error);             // palette
    EXPECT_THROW(PixelLayout(32, false, 0xff0000, 0, 0xff), std::runtime_error);  // no green
}
