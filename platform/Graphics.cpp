#include "Graphics.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "Picture.h"
#include "internal/PictureData.h"
#include "internal/RegionMapping.h"
#include "internal/TestHooks.h"

namespace platform {

namespace {

QColor ToQColor(Color c) { return QColor(c.red, c.green, c.blue, 255 - c.alpha); }

double OrOwn(double value, double own) { return value == Graphics::kOwnSize ? own : value; }

QRectF InPixels(const QRectF& area, qreal scale) {
    return QRectF(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale);
}

// Smoothing reaches a pixel beyond the area, and as far as one source pixel lands when it enlarges.
int SmoothingMargin(const QRectF& from, const QRectF& target) {
    return static_cast<int>(
               std::ceil(std::max(target.width() / from.width(), target.height() / from.height()))) +
           1;
}

// A step's area before the target's bounds are known.
const QRegion kEverywhere(QRect(-(1 << 28), -(1 << 28), 1 << 29, 1 << 29));

}  // namespace

Graphics::Graphics(std::weak_ptr<Picture> picture) : picture_(std::move(picture)) {}

Ref<Graphics> Graphics::_OnPainter(QPainter& painter) {
    auto graphics = New<Graphics>(std::weak_ptr<Picture>());
    graphics->painter_ = &painter;
    return graphics;
}

PictureData* Graphics::Target() const {
    if (painter_) return nullptr;
    return &Use(picture_.lock())._Data();
}

// On the window's painter a step is made at once; a picture makes it, or leaves it pending, as it sees fit.
// The step's area is the target's pixels that it may change: a pixel's margin more, for edges and smoothing.
void Graphics::Run(DrawStep step, const QRectF& area) {
    PictureData* target = Target();
    if (!target) {
        step.paint(*painter_);
        return;
    }
    step.key.target = InPixels(area, target->Scale());
    step.area &= PixelsAround(step.key.target, 1) & target->PixelRect();
    step.covers = step.covers && step.key.target.contains(QRectF(target->PixelRect()));
    target->Draw(std::move(step));
}

void Graphics::FillRect(double x, double y, double width, double height) {
    const QRectF area(x, y, width, height);
    const QColor colour = ToQColor(foreColor_);
    DrawStep step{.key = {.colour = colour.rgba()},
                  .area = kEverywhere,
                  .repeatable = true,
                  .covers = colour.alpha() == 255,
                  .paint = [area, colour](QPainter& painter) { painter.fillRect(area, colour); }};
    if (step.covers) step.fill = colour.rgba();
    Run(std::move(step), area);
}

void Graphics::FillPolygon(const Ref<Array<Integer>>& points) {
    const Array<Integer>& entries = Use(points);
    WithHooks([&](TestHooks& hooks) { hooks.recorder.polygonFilled(entries.Items()); });
    QPolygon polygon;
    for (Integer i = 1; i + 1 <= entries.Ubound(); i += 2) {
        polygon << QPoint(static_cast<int>(entries(i)), static_cast<int>(entries(i + 1)));
    }
    const QColor colour = ToQColor(foreColor_);
    DrawStep step{.key = {.colour = colour.rgba(), .polygon = polygon},
                  .area = kEverywhere,
                  .paint = [polygon, colour](QPainter& painter) {
                      painter.setPen(Qt::NoPen);
                      painter.setBrush(colour);
                      painter.drawPolygon(polygon, Qt::WindingFill);
                  }};
    Run(std::move(step), QRectF(polygon.boundingRect()));
}

void Graphics::DrawPicture(const Ref<Picture>& picture, double x, double y, double width, double height,
                           double sourceX, double sourceY, double sourceWidth, double sourceHeight) {
    if (!picture) throw NilObjectException("no picture was given to DrawPicture");
    Picture& source = *picture;
    const double ownWidth = static_cast<double>(source.Width());
    const double ownHeight = static_cast<double>(source.Height());
    const QRectF target(x, y, OrOwn(width, ownWidth), OrOwn(height, ownHeight));
    const PictureData& drawn = source._Drawable();
    // Its pending steps made, so that its version counts them.
    drawn.Settle();
    const qreal scale = drawn.Scale();
    const QRectF from(sourceX * scale, sourceY * scale, OrOwn(sourceWidth, ownWidth) * scale,
                      OrOwn(sourceHeight, ownHeight) * scale);
    const bool smooth = target.size() != from.size();
    DrawStep step{.key = {.source = drawn.Changes().Id(), .from = from},
                  .area = kEverywhere,
                  .covers = drawn.Opaque() && QRectF(drawn.PixelRect()).contains(from),
                  .source = &drawn,
                  .sourceVersion = drawn.Changes().Version(),
                  .paint = [&drawn, target, from, smooth](QPainter& painter) {
                      drawn.DrawInto(painter, target, from, smooth);
                  }};
    if (const PictureData* into = Target()) {
        // What the picture lets show lands where it lands; a copy pixel for pixel can be made again in part.
        const QRectF pixels = InPixels(target, into->Scale());
        if (drawn.Shown() != QRegion(drawn.PixelRect())) {
            step.area =
                Landing(drawn.Shown() & from.toAlignedRect(), from, pixels, SmoothingMargin(from, pixels));
        }
        step.repeatable =
            pixels.size() == from.size() && OnWholePixels(pixels) && OnWholePixels(from) && &drawn != into;
    }
    Run(std::move(step), target);
}

}  // namespace platform
