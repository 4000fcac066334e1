/*
 * Turns a leg description into a chain of joint points and paints it in layers. The joints are
 * computed once per leg and handed to all the layer painters, so swing and mirroring are settled
 * before drawing starts. Bristles go down first so that the filled shape covers their roots, and
 * the bands and highlights go on top. Widths are full diameters and share their index with the
 * joint points.
 */
#include "LegPainter.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace {

// Light comes from the upper left of the unrotated drawing.
const QPointF kLight(-0.6, -0.8);

// Unit vector at right angles to the segment. For a segment going straight up, (0, -10), it gives
// (1, 0), the right-hand side. A zero-length segment gives a zero vector instead of a division by
// zero.
QPointF normalOf(QPointF from, QPointF to) {
    const QPointF d = to - from;
    const qreal length = std::hypot(d.x(), d.y());
    if (length == 0) return {0, 0};
    return {-d.y() / length, d.x() / length};
}

// The normal of a segment that faces the light.
QPointF litNormal(QPointF from, QPointF to) {
    // A segment going straight up has the normal (1, 0), whose dot product with the light is -0.6,
    // so it is flipped to (-1, 0), the left side.
    const QPointF n = normalOf(from, to);
    return QPointF::dotProduct(n, kLight) >= 0 ? n : -n;
}

}  // namespace

LegPainter::LegPainter(const LegStyle& style) : style_(style) {}

// The y axis points down, hence the minus: 0 degrees gives (0, -1) and 90 degrees gives (1, 0).
QPointF LegPainter::direction(qreal degrees) {
    const qreal radians = degrees * std::numbers::pi / 180.0;
    return {std::sin(radians), -std::cos(radians)};
}

// Angles are absolute, not relative to the previous segment, so adding swing to each one turns the
// leg as a rigid whole.
std::vector<QPointF> LegPainter::joints(const LegSpec& leg, qreal swing, bool mirrored) {
    std::vector<QPointF> points{leg.root};
    for (std::size_t i = 0; i < leg.angles.size(); ++i)
        points.push_back(points.back() + direction(leg.angles[i] + swing) * leg.lengths[i]);
    // Flipping x last, root included, makes the same swing carry a left leg backwards too.
    if (mirrored)
        for (QPointF& point : points) point.setX(-point.x());
    return points;
}

void LegPainter::paint(QPainter& painter, const LegSpec& leg, qreal swing, bool mirrored) const {
    const std::vector<QPointF> points = joints(leg, swing, mirrored);
    painter.save();
    paintBristles(painter, points, leg);
    paintShape(painter, points, leg);
    paintBands(painter, points, leg);
    paintHighlights(painter, points, leg);
    painter.restore();
}

void LegPainter::paintShape(QPainter& painter, const std::vector<QPointF>& points, const LegSpec& leg) const {
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const QPointF n = normalOf(points[i], points[i + 1]);
        // Half the width goes to each side of the centre line, and using both end widths makes the
        // segment taper.
        const qreal w0 = leg.widths[i] / 2, w1 = leg.widths[i + 1] / 2;
        outline.addPolygon(QPolygonF{
            {points[i] + n * w0, points[i + 1] + n * w1, points[i + 1] - n * w1, points[i] - n * w0}});
        outline.closeSubpath();
    }
    for (std::size_t i = 0; i < points.size(); ++i)
        outline.addEllipse(points[i], leg.widths[i] / 2, leg.widths[i] / 2);
    painter.fillPath(outline, style_.base);
}

void LegPainter::paintBands(QPainter& painter, const std::vector<QPointF>& points, const LegSpec& leg) const {
    if (style_.band.alpha() == 0) return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(style_.band);
    // Skips the first and last points, so only the knee and ankle get a disc.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const qreal r = leg.widths[i] * 0.5;
        painter.drawEllipse(points[i], r, r);
    }
}

void LegPainter::paintHighlights(QPainter& painter, const std::vector<QPointF>& points,
                                 const LegSpec& leg) const {
    constexpr qreal kOffset = 0.22, kWidth = 0.28, kInset = 0.15;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const qreal w = (leg.widths[i] + leg.widths[i + 1]) / 2;
        const QPointF shift = litNormal(points[i], points[i + 1]) * w * kOffset;
        const QPointF along = (points[i + 1] - points[i]) * kInset;
        painter.setPen(QPen(style_.highlight, w * kWidth, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QLineF(points[i] + along + shift, points[i + 1] - along + shift));
    }
}

void LegPainter::paintBristles(QPainter& painter, const std::vector<QPointF>& points,
                               const LegSpec& leg) const {
    if (style_.bristlesPerSegment == 0) return;
    const qreal lean = style_.bristleAngle * std::numbers::pi / 180.0;
    painter.setPen(QPen(style_.bristle, 0.3, Qt::SolidLine, Qt::RoundCap));
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {  // the femur stays smooth
        const QPointF from = points[i], to = points[i + 1];
        const QPointF n = normalOf(from, to);
        // unitVector keeps the start point, so subtracting it leaves a bare direction of length 1.
        const QPointF along = QLineF(from, to).unitVector().p2() - from;
        for (int k = 1; k <= style_.bristlesPerSegment; ++k) {
            // Dividing by one more than the count keeps bristles off the joints: three sit at
            // 0.25, 0.5 and 0.75.
            const qreal t = qreal(k) / (style_.bristlesPerSegment + 1);
            const qreal side = (k % 2) ? 1.0 : -1.0;
            const qreal w = leg.widths[i] + (leg.widths[i + 1] - leg.widths[i]) * t;
            // The edge lies at 0.5 of the width, so a root at 0.4 ends up under the fill painted
            // later.
            const QPointF base = from + (to - from) * t + n * side * w * 0.4;
            const QPointF tip = (along * std::cos(lean) + n * side * std::sin(lean)) * style_.bristleLength;
            painter.drawLine(QLineF(base, base + tip));
        }
    }
}
