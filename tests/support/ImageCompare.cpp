/*
 * Counts the pixels that differ between two pictures and boxes them in, looking only at the area
 * both have, so a difference in size alone does not count.
 */
#include "ImageCompare.h"

#include <cstdlib>

namespace testsupport {

Difference Compare(const QImage& a, const QImage& b, int tolerance, const QRect& area) {
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    const QRect region = (area.isNull() ? left.rect() : area) & left.rect() & right.rect();
    Difference difference;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = region.left(); x <= region.right(); ++x) {
            // The tolerance is inclusive: at 8, channel values 100 and 108 match, 100 and 109 do
            // not.
            const bool differs = std::abs(qRed(l[x]) - qRed(r[x])) > tolerance ||
                                 std::abs(qGreen(l[x]) - qGreen(r[x])) > tolerance ||
                                 std::abs(qBlue(l[x]) - qBlue(r[x])) > tolerance;
            if (!differs) continue;
            ++difference.count;
            // Uniting with a null box gives the pixel's own rectangle, so the first difference
            // needs no special case.
            difference.box |= QRect(x, y, 1, 1);
        }
    }
    return difference;
}

}  // namespace testsupport
