#pragma once

#include <QImage>
#include <QRect>

namespace testsupport {

// Pixels whose channels differ by more than the tolerance, and the box around them.
struct Difference {
    int count = 0;
    QRect box;
};

Difference Compare(const QImage& a, const QImage& b, int tolerance = 8, const QRect& area = QRect());

}  // namespace testsupport
