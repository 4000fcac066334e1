#pragma once

#include <QPolygon>
#include <QRectF>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <optional>

class QPainter;

namespace platform {

class PictureData;

// One draw into a picture, with what the picture needs to redo only what changed: what makes two draws the
// same, the pixels it may change, and how to make it (within a clip, too).
struct DrawStep {
    // Two draws with equal keys put down the same pixels wherever their source has not changed in between.
    struct Key {
        std::uint64_t source = 0;  // the change log of the picture drawn; 0 for a fill
        QRectF target = {};        // in the destination's pixels
        QRectF from = {};          // in the source's pixels
        QRgb colour = 0;
        QPolygon polygon = {};
        bool operator==(const Key&) const = default;
    };

    Key key = {};
    QRegion area = {};              // the destination's pixels it may change
    bool repeatable = false;        // made within a clip, it gives there what it gives made whole
    bool covers = false;            // it replaces every pixel of the destination, whatever was there
    std::optional<QRgb> fill = {};  // the one colour it leaves, for a fill that covers
    // The picture drawn and its version then. The pointer is only followed while the step is being made.
    const PictureData* source = nullptr;
    std::uint64_t sourceVersion = 0;
    std::function<void(QPainter&)> paint = {};
};

}  // namespace platform
