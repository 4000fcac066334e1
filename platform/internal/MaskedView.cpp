#include "MaskedView.h"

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
// opaque (RGB32) source has 0xFF in its alpha byte, so the same sum serves both formats.
inline QRgb Composed(QRgb s, QRgb m) {
    const std::uint32_t shown = 255 - GreyLevel(m);
    return (Scale255(s >> 24, shown) << 24) | (Scale255((s >> 16) & 0xFF, shown) << 16) |
           (Scale255((s >> 8) & 0xFF, shown) << 8) | Scale255(s & 0xFF, shown);
}

// A picture's pixels in one of the two formats composed, or its one colour (a step of 0 along a line).
struct Pixels {
    QImage image;
    QRgb colour = 0;

    Pixels(const PictureData& data, QSize size, QImage::Format other) {
        if (data.Colour()) {
            colour = *data.Colour();
            return;
        }
        image = data.Pixels();
        if (image.size() != size) {
            image = image.scaled(size).convertToFormat(other);
        } else if (image.format() != QImage::Format_RGB32 &&
                   image.format() != QImage::Format_ARGB32_Premultiplied) {
            image = image.convertToFormat(other);
        }
    }
    const QRgb* Line(int x, int y) const {
        return image.isNull() ? &colour : reinterpret_cast<const QRgb*>(image.constScanLine(y)) + x;
    }
    int Step() const { return image.isNull() ? 0 : 1; }
};

// Composes the area anew; what of it is not clear.
QRect ComposeArea(const Pixels& source, const Pixels& mask, QImage& out, const QRect& area) {
    QRect shown;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb* s = source.Line(area.left(), y);
        const QRgb* m = mask.Line(area.left(), y);
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y)) + area.left();
        int first = -1;
        int last = -1;
        for (int x = 0; x < area.width(); ++x, s += source.Step(), m += mask.Step()) {
            o[x] = Composed(*s, *m);
            if (o[x] != 0) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first >= 0) shown |= QRect(area.left() + first, y, last - first + 1, 1);
    }
    return shown;
}

}  // namespace

const PictureData& MaskedView::Update(const PictureData& picture, const PictureData& mask) {
    picture.Settle();
    mask.Settle();
    const QRect whole = picture.PixelRect();
    QRegion stale;
    if (!view_) {
        view_ = std::make_unique<PictureData>(whole.size(), QImage::Format_ARGB32_Premultiplied,
                                              picture.Scale(), 0);
        stale = whole;
    } else {
        stale = picture.Changes().Since(pictureVersion_, whole);
        const QRegion maskChanged = mask.Changes().Since(maskVersion_, mask.PixelRect());
        stale += mask.PixelRect() == whole ? maskChanged : maskChanged.isEmpty() ? QRegion() : QRegion(whole);
    }
    pictureVersion_ = picture.Changes().Version();
    maskVersion_ = mask.Changes().Version();
    if (stale.isEmpty()) return *view_;
    if (picture.Colour() && mask.Colour()) {
        view_->SetColour(Composed(*picture.Colour(), *mask.Colour()));
        return *view_;
    }
    const Pixels source(picture, whole.size(), QImage::Format_ARGB32_Premultiplied);
    const Pixels maskPixels(mask, whole.size(), QImage::Format_RGB32);
    view_->Rewrite(stale, [&](QImage& out) {
        QRegion shown;
        for (const QRect& area : stale) shown += ComposeArea(source, maskPixels, out, area);
        return shown;
    });
    return *view_;
}

}  // namespace platform
