#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <string>

// Known pictures to put on a test screen, and the check that a capture shows them.
class ScreenPattern {
  public:
    // Smooth ramps in each channel, shifted by seed so that consecutive captures differ.
    static QImage gradient(int width, int height, int seed);
    // Independent random pixels: does not compress, so its PNG is large.
    static QImage noise(int width, int height, uint32_t seed);

    // Empty when captured shows exactly the area of expected; otherwise what differs.
    static std::string differences(const QImage& captured, const QImage& expected, const QRect& area);
    static std::string differences(const QImage& captured, const QImage& expected);
};
