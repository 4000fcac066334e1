/*
 * Makes repeatable pictures for a test screen and compares a capture with them pixel by pixel.
 * Equal sizes and seeds give equal pictures, so a test can keep the image it showed as the
 * expected result. The comparison stops at the first difference and describes it in text, and an
 * empty text means a match.
 */
#include "ScreenPattern.h"

#include <random>
#include <sstream>

QImage ScreenPattern::gradient(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The seed moves every channel: pixel (0,0) is (0,0,0) for seed 0 and (1,7,1) for seed
            // 1.
            row[x] =
                qRgb((x * 3 + y + seed) & 0xff, (y * 5 + x / 2 + seed * 7) & 0xff, (x ^ y ^ seed) & 0xff);
        }
    }
    return image;
}

QImage ScreenPattern::noise(int width, int height, uint32_t seed) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = 0xff000000u | (random() & 0xffffffu);
    }
    return image;
}

std::string ScreenPattern::differences(const QImage& captured, const QImage& expected) {
    return differences(captured, expected, expected.rect());
}

std::string ScreenPattern::differences(const QImage& captured, const QImage& expected, const QRect& area) {
    std::ostringstream out;
    if (captured.isNull()) return "no picture";
    if (captured.size() != area.size()) {
        out << "size " << captured.width() << "x" << captured.height() << ", expected " << area.width() << "x"
            << area.height();
        return out.str();
    }
    // Both sides are read as 32-bit pixels, so the capture is converted first; expected must
    // already be in such a format.
    const QImage got = captured.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        const auto* gotRow = reinterpret_cast<const QRgb*>(got.constScanLine(y));
        // Shifts the expected row by the area's corner, while the capture counts from its own
        // (0,0). The area must lie inside expected.
        const auto* wantRow = reinterpret_cast<const QRgb*>(expected.constScanLine(area.y() + y)) + area.x();
        for (int x = 0; x < area.width(); ++x) {
            if (gotRow[x] == wantRow[x]) continue;
            out << "pixel (" << x << "," << y << ") is #" << std::hex << (gotRow[x] & 0xffffff)
                << ", expected #" << (wantRow[x] & 0xffffff);
            return out.str();
        }
    }
    return {};
}
