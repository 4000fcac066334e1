/*
 * Renders a creature in every heading and walking phase, one image per combination. A frame index
 * is split into heading and phase, the creature is painted enlarged, a blurred shadow is made from
 * its alpha, and both are combined before scaling down, so they get the same smoothing.
 * Intermediate images use premultiplied alpha and the finished frame is converted to plain ARGB.
 */
#include "SpriteRenderer.h"

#include <QPainter>
#include <algorithm>

#include "CreaturePainter.h"

namespace {

// Painting at four times the size and averaging down gives smooth thin legs.
constexpr int kSupersample = 4;
constexpr int kLargeSize = SpriteRenderer::kSize * kSupersample;
constexpr qreal kDegreesPerHeading = 360.0 / SpriteRenderer::kHeadings;

// A soft shadow, offset as if lit from the upper left of the screen, lifts the creature off the photo.
const QPointF kShadowOffset(1.0, 1.5);
// Measured in enlarged pixels, so 8 here is 2 in the finished sprite.
constexpr int kShadowBlur = 2 * kSupersample;
constexpr int kShadowAlpha = 90;
constexpr int kBlurPasses = 3;

}  // namespace

SpriteRenderer::SpriteRenderer(const CreaturePainter& creature) : creature_(creature) {}

std::vector<QImage> SpriteRenderer::frames() const {
    std::vector<QImage> result;
    for (int i = 0; i < kFrames; ++i) result.push_back(frame(i));
    return result;
}

QImage SpriteRenderer::frame(int index) const {
    // The phase varies fastest, so all phases of one heading are neighbours in the list.
    const QImage large = paintLarge(index / kPhases, index % kPhases);
    QImage composed(kLargeSize, kLargeSize, QImage::Format_ARGB32_Premultiplied);
    composed.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is read for scaling.
        QPainter painter(&composed);
        // The offset is applied after the creature has been rotated, so the shadow falls to the
        // same side of the screen in each heading.
        painter.drawImage(kShadowOffset * kSupersample, shadowOf(large));
        painter.drawImage(0, 0, large);
    }
    return composed.scaled(kSize, kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

QImage SpriteRenderer::paintLarge(int heading, int phase) const {
    QImage image(kLargeSize, kLargeSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawing is transformed in the reverse of this order: rotated about the origin, moved to the
    // middle, then enlarged. The creature can therefore paint around (0, 0) in sprite units.
    painter.scale(kSupersample, kSupersample);
    painter.translate(kSize / 2.0, kSize / 2.0);
    painter.rotate(heading * kDegreesPerHeading);  // y points down, so this turns clockwise
    creature_.paint(painter, phase);
    return image;
}

QImage SpriteRenderer::shadowOf(const QImage& large) {
    QImage shadow(large.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < large.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(large.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        // Scales the alpha, so soft edges stay soft: 255 becomes 90 and 128 becomes 45.
        for (int x = 0; x < large.width(); ++x) out[x] = qRgba(0, 0, 0, qAlpha(in[x]) * kShadowAlpha / 255);
    }
    blurAlpha(shadow, kShadowBlur);
    return shadow;
}

// Repeated box blurs of the alpha channel approximate a Gaussian; colour stays black.
void SpriteRenderer::blurAlpha(QImage& image, int radius) {
    const int w = image.width(), h = image.height();
    std::vector<int> alpha(static_cast<std::size_t>(w) * h), scratch(alpha.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) alpha[y * w + x] = qAlpha(image.pixel(x, y));
    const int window = 2 * radius + 1;
    // One pass serves rows and columns: stride steps along a line and lineStride leads to the
    // next. The running sum makes the cost per pixel independent of the radius.
    const auto pass = [&](int count, int stride, int lines, int lineStride) {
        for (int line = 0; line < lines; ++line) {
            const int base = line * lineStride;
            int sum = 0;
            // Loads only the first radius values, since the loop adds the one at i + radius
            // itself.
            for (int k = 0; k < std::min(radius, count); ++k) sum += alpha[base + k * stride];
            for (int i = 0; i < count; ++i) {
                if (i + radius < count) sum += alpha[base + (i + radius) * stride];
                if (i - radius - 1 >= 0) sum -= alpha[base + (i - radius - 1) * stride];
                // Dividing by the full window at the borders too treats everything outside the
                // image as transparent.
                scratch[base + i * stride] = sum / window;
            }
        }
        // The next pass reads what this one wrote, so columns blur the result of the rows.
        alpha.swap(scratch);
    };
    for (int i = 0; i < kBlurPasses; ++i) {
        pass(w, 1, h, w);
        pass(h, w, w, 1);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgba(0, 0, 0, alpha[y * w + x]));
}
