/*
 * Maps changed pixels of a picture to the pixels they cover where it is drawn, scaling each
 * rectangle on its own and rounding outward so that no touched pixel is missed.
 */
#include "RegionMapping.h"

#include <cmath>

namespace platform {

namespace {

bool Whole(qreal value) { return value == std::floor(value); }

}  // namespace

bool OnWholePixels(const QRectF& r) {
    return Whole(r.x()) && Whole(r.y()) && Whole(r.width()) && Whole(r.height());
}

QRect PixelsAround(const QRectF& area, int margin) {
    return area.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

QRegion Landing(const QRegion& region, const QRectF& from, const QRectF& target, int margin) {
    const qreal sx = target.width() / from.width();
    const qreal sy = target.height() / from.height();
    QRegion landing;
    for (const QRect& r : region) {
        // With from 100 wide and target 50 wide, both at x 0, sx is 0.5: x 3, width 3 lands on 1.5
        // to 3, aligned to pixels 1 and 2.
        const QRectF landed(target.x() + (r.x() - from.x()) * sx, target.y() + (r.y() - from.y()) * sy,
                            r.width() * sx, r.height() * sy);
        landing += PixelsAround(landed, margin);
    }
    return landing;
}

}  // namespace platform
