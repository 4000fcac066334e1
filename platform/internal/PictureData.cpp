#include "PictureData.h"

#include <cstdint>

namespace platform {

namespace {

// c * a / 255, rounded, without a division.
inline std::uint32_t Scale255(std::uint32_t c, std::uint32_t a) {
    std::uint32_t t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}

// A mask pixel counts by its grey level.
inline std::uint32_t GreyLevel(QRgb m) { return (299 * qRed(m) + 587 * qGreen(m) + 114 * qBlue(m)) / 1000; }

// Every channel, alpha included, scaled by what the mask lets the picture show: premultiplied output. An
// opaque (RGB32) source has 0xFF in its alpha byte, so the same line serves both formats.
void ComposeLine(const QRgb* source, const QRgb* mask, QRgb* out, int count) {
    for (int x = 0; x < count; ++x) {
        const std::uint32_t shown = 255 - GreyLevel(mask[x]);
        const std::uint32_t s = source[x];
        out[x] = (Scale255(s >> 24, shown) << 24) | (Scale255((s >> 16) & 0xFF, shown) << 16) |
                 (Scale255((s >> 8) & 0xFF, shown) << 8) | Scale255(s & 0xFF, shown);
    }
}

}  // namespace

PictureData::PictureData(QImage image, qreal scale) : image_(std::move(image)), scale_(scale) {
    image_.setDevicePixelRatio(scale_);
}

std::unique_ptr<PictureData> PictureData::Filled(int pixelWidth, int pixelHeight, qreal scale, QRgb colour) {
    QImage image(pixelWidth, pixelHeight, QImage::Format_RGB32);
    image.fill(colour);
    return std::make_unique<PictureData>(std::move(image), scale);
}

std::unique_ptr<PictureData> PictureData::FromImage(QImage image, qreal scale) {
    const QImage::Format fast =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != fast) image = image.convertToFormat(fast);
    return std::make_unique<PictureData>(std::move(image), scale);
}

int PictureData::LogicalWidth() const { return qRound(image_.width() / scale_); }

int PictureData::LogicalHeight() const { return qRound(image_.height() / scale_); }

const QImage& PictureData::Drawable(PictureData* mask) {
    if (!mask) return image_;
    const QImage maskImage = mask->image_.size() == image_.size()
                                 ? mask->image_
                                 : mask->image_.scaled(image_.size()).convertToFormat(QImage::Format_RGB32);
    QRect stale = (changed_ | mask->changed_) & image_.rect();
    if (masked_.size() != image_.size()) {
        masked_ = QImage(image_.size(), QImage::Format_ARGB32_Premultiplied);
        masked_.setDevicePixelRatio(scale_);
        stale = image_.rect();
    }
    if (!stale.isEmpty()) Compose(maskImage, stale);
    changed_ = QRect();
    mask->changed_ = QRect();
    return masked_;
}

void PictureData::Compose(const QImage& mask, const QRect& pixels) {
    const QImage source =
        image_.format() == QImage::Format_RGB32 || image_.format() == QImage::Format_ARGB32_Premultiplied
            ? image_
            : image_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage maskPixels =
        mask.format() == QImage::Format_RGB32 || mask.format() == QImage::Format_ARGB32_Premultiplied
            ? mask
            : mask.convertToFormat(QImage::Format_RGB32);
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(source.constScanLine(y)) + pixels.left();
        const auto* m = reinterpret_cast<const QRgb*>(maskPixels.constScanLine(y)) + pixels.left();
        auto* out = reinterpret_cast<QRgb*>(masked_.scanLine(y)) + pixels.left();
        ComposeLine(s, m, out, pixels.width());
    }
}

}  // namespace platform
