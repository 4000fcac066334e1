#include "Graphics.h"

#include <QPainter>
#include <QPolygon>

#include "Picture.h"
#include "internal/PictureData.h"
#include "internal/TestHooks.h"

namespace platform {

namespace {

QColor ToQColor(Color c) { return QColor(c.red, c.green, c.blue, 255 - c.alpha); }

double OrOwn(double value, double own) { return value == Graphics::kOwnSize ? own : value; }

QRect PixelsOf(const QRectF& area, qreal scale) {
    return QRectF(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

}  // namespace

Graphics::Graphics(std::weak_ptr<Picture> picture) : picture_(std::move(picture)) {}

Ref<Graphics> Graphics::_OnPainter(QPainter& painter) {
    auto graphics = New<Graphics>(std::weak_ptr<Picture>());
    graphics->painter_ = &painter;
    return graphics;
}

// Runs a drawing step on the picture's pixels (or the window's painter); the step returns the area it drew in
// the target's units, which the picture records for its masked views.
template <class Draw>
void Graphics::Paint(Draw draw) {
    if (painter_) {
        draw(*painter_);
        return;
    }
    Ref<Picture> target = picture_.lock();
    PictureData& data = Use(target)._Data();
    QRectF drawn;
    {
        QPainter painter(&data.Image());
        drawn = draw(painter);
    }
    data.Changed(PixelsOf(drawn, data.Scale()) & data.Image().rect());
}

void Graphics::FillRect(double x, double y, double width, double height) {
    const QColor colour = ToQColor(foreColor_);
    Paint([&](QPainter& painter) {
        const QRectF area(x, y, width, height);
        painter.fillRect(area, colour);
        return area;
    });
}

void Graphics::FillPolygon(const Ref<Array<Integer>>& points) {
    const Array<Integer>& entries = Use(points);
    WithHooks([&](TestHooks& hooks) { hooks.recorder.polygonFilled(entries.Items()); });
    QPolygon polygon;
    for (Integer i = 1; i + 1 <= entries.Ubound(); i += 2) {
        polygon << QPoint(static_cast<int>(entries(i)), static_cast<int>(entries(i + 1)));
    }
    const QColor colour = ToQColor(foreColor_);
    Paint([&](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPolygon(polygon, Qt::WindingFill);
        return QRectF(polygon.boundingRect());
    });
}

void Graphics::DrawPicture(const Ref<Picture>& picture, double x, double y, double width, double height,
                           double sourceX, double sourceY, double sourceWidth, double sourceHeight) {
    if (!picture) throw NilObjectException("no picture was given to DrawPicture");
    Picture& source = *picture;
    const double ownWidth = static_cast<double>(source.Width());
    const double ownHeight = static_cast<double>(source.Height());
    const QRectF target(x, y, OrOwn(width, ownWidth), OrOwn(height, ownHeight));
    const qreal scale = source._Data().Scale();
    const QRectF from(sourceX * scale, sourceY * scale, OrOwn(sourceWidth, ownWidth) * scale,
                      OrOwn(sourceHeight, ownHeight) * scale);
    const QImage& pixels = source._Drawable();
    Paint([&](QPainter& painter) {
        if (target.size() != from.size()) painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, pixels, from);
        return target;
    });
}

}  // namespace platform
