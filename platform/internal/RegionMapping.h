#pragma once

#include <QRectF>
#include <QRegion>

namespace platform {

// Whether the rectangle's edges all lie on whole pixels.
bool OnWholePixels(const QRectF& r);

// The pixels that a draw into that area (in pixels) may change, a margin of pixels more all round.
QRect PixelsAround(const QRectF& area, int margin);

// Where the pixels of a region of a source land when its from rectangle is drawn into the target rectangle,
// aligned outward and a margin more all round.
QRegion Landing(const QRegion& region, const QRectF& from, const QRectF& target, int margin);

}  // namespace platform
