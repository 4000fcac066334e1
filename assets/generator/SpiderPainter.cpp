/*
 * Paints a spider facing up around the origin as layers of vector shapes. Legs and palps come
 * first so that the body covers their roots, then the abdomen and chelicerae, then the carapace
 * over the inner edges of both, and finally eyes and fuzz. The layers share only the painter, and
 * each sets the pen and brush it draws with. The phase affects nothing but the legs.
 */
#include "SpiderPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

#include "LegPainter.h"
#include "Random.h"

namespace {

constexpr qreal kBodyShift = 4.0;  // centres the long front legs and the abdomen in the sprite
constexpr qreal kSwing = 9.0;      // degrees a leg turns forwards or backwards in a step
constexpr std::uint64_t kFuzzSeed = 0x5A1DE5;

// Must stay above the leg table, whose roots are computed from it at start-up; globals in a file
// are initialised in order.
const QPointF kCarapace(0, -9);
constexpr qreal kCarapaceRx = 10, kCarapaceRy = 12;
const QPointF kAbdomen(0, 18);
constexpr qreal kAbdomenRx = 13, kAbdomenRy = 16;

// Maps an angle and a share of the radius to a point: 90 degrees at 0.8 gives (8, -9). Leg roots
// at 0.8 lie inside the rim, so the carapace hides them.
QPointF onCarapace(qreal degrees, qreal fraction) {
    const QPointF d = LegPainter::direction(degrees);
    return kCarapace + QPointF(d.x() * kCarapaceRx, d.y() * kCarapaceRy) * fraction;
}

// Front to back: long front legs, short third pair, long hind legs.
const std::array<LegSpec, 4> kLegs{{
    {onCarapace(30, 0.8), {55, 22, 10}, {15, 16, 14}, {3.4, 2.8, 2.0, 0.8}},
    {onCarapace(65, 0.8), {80, 48, 32}, {14, 14, 12}, {3.2, 2.6, 1.9, 0.8}},
    {onCarapace(110, 0.8), {100, 128, 145}, {12, 12, 10}, {3.2, 2.6, 1.9, 0.8}},
    {onCarapace(145, 0.8), {125, 158, 170}, {15, 18, 16}, {3.4, 2.8, 2.0, 0.8}},
}};

// The angles lead outwards first and then bend back towards the midline.
const LegSpec kPalp{{3.6, -18}, {35, 8, -8}, {4, 4, 3}, {1.9, 1.7, 1.5, 1.2}};

// Values are matched by position: after the four colours come bristle length, bristles per segment
// and their lean in degrees.
const LegStyle kLegStyle{QColor(0x2e, 0x21, 0x19),
                         QColor(150, 120, 95, 150),
                         QColor(104, 83, 64),
                         QColor(36, 27, 20, 220),
                         1.6,
                         3,
                         40};

struct Eye {
    QPointF centre;
    qreal radius;
};
// Lists the right-hand side only; paintEyes mirrors each entry, which makes eight eyes.
const std::array<Eye, 4> kEyes{
    {{{1.6, -18.3}, 1.2}, {{4.0, -17.6}, 0.85}, {{2.0, -16.0}, 0.8}, {{4.6, -15.3}, 0.8}}};

QColor shade(int r, int g, int b, int a = 255) { return QColor(r, g, b, a); }

// Callers place the centre up and to the left of the shape's own, which makes it look lit from
// there. Past the radius the dark colour simply continues.
QRadialGradient bodyGradient(QPointF centre, qreal radius, QColor light, QColor mid, QColor dark) {
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, light);
    gradient.setColorAt(0.5, mid);
    gradient.setColorAt(1, dark);
    return gradient;
}

void paintHairRing(QPainter& painter, Random& random, QPointF centre, qreal rx, qreal ry, int count) {
    painter.setPen(QPen(shade(60, 45, 33, 200), 0.35, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < count; ++i) {
        const qreal angle = random.uniform(0, 360);
        const QPointF d = LegPainter::direction(angle);
        // Starting slightly inside the rim leaves no gap between hair and body.
        const QPointF edge = centre + QPointF(d.x() * rx, d.y() * ry) * 0.97;
        const QPointF out = LegPainter::direction(angle + random.uniform(-25, 25)) * random.uniform(0.6, 1.5);
        painter.drawLine(edge, edge + out);
    }
}

}  // namespace

void SpiderPainter::paint(QPainter& painter, int phase) const {
    // The saved state keeps the shift, pens and brushes set below from reaching the caller.
    painter.save();
    painter.translate(0, kBodyShift);
    paintLegs(painter, phase);
    paintPalps(painter);
    paintAbdomen(painter);
    paintChelicerae(painter);
    paintCarapace(painter);
    paintEyes(painter);
    paintFuzz(painter);
    painter.restore();
}

void SpiderPainter::paintLegs(QPainter& painter, int phase) const {
    const LegPainter legs(kLegStyle);
    for (std::size_t i = 0; i < kLegs.size(); ++i) {
        // Alternating tetrapod gait: R1 L2 R3 L4 move together, then the other four.
        for (bool left : {false, true}) {
            // Right legs take i % 2 and left legs the opposite. In phase 0, right legs 0 and 2 and
            // left legs 1 and 3 turn by -9 degrees, forwards, and the rest by +9; phase 1 swaps
            // them. Another phase value would turn all eight backwards.
            const int group = static_cast<int>(i + (left ? 1 : 0)) % 2;
            const qreal swing = group == phase ? -kSwing : kSwing;
            legs.paint(painter, kLegs[i], swing, left);
        }
    }
}

void SpiderPainter::paintPalps(QPainter& painter) const {
    const LegPainter palps(kLegStyle);
    for (bool left : {false, true}) palps.paint(painter, kPalp, 0, left);
}

void SpiderPainter::paintAbdomen(QPainter& painter) const {
    painter.setPen(QPen(shade(13, 8, 6), 0.5));
    painter.setBrush(bodyGradient(kAbdomen + QPointF(-4, -6), 20, shade(0x6a, 0x51, 0x3c),
                                  shade(0x35, 0x25, 0x1a), shade(0x12, 0x0c, 0x08)));
    painter.drawEllipse(kAbdomen, kAbdomenRx, kAbdomenRy);
    paintAbdomenMarkings(painter);
}

void SpiderPainter::paintAbdomenMarkings(QPainter& painter) const {
    QPainterPath heartMark;
    heartMark.moveTo(0, 4);
    heartMark.cubicTo(3.2, 9, 2.2, 16, 0, 21);
    // Retraces the first curve with x negated, which closes the mark and keeps it symmetric.
    heartMark.cubicTo(-2.2, 16, -3.2, 9, 0, 4);
    painter.fillPath(heartMark, shade(15, 9, 6, 150));

    const QColor pale = shade(190, 160, 120, 90);
    struct Chevron {
        qreal y, halfWidth;
    };
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(pale, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The tip of each chevron points to the rear, as its arms end 2.2 further forward, and the
    // widths shrink with the tapering abdomen.
    for (const Chevron c : {Chevron{22, 7}, Chevron{26.5, 5.5}, Chevron{30.5, 3.5}})
        painter.drawPolyline(QPolygonF{{-c.halfWidth, c.y - 2.2}, {0, c.y}, {c.halfWidth, c.y - 2.2}});

    painter.setPen(Qt::NoPen);
    painter.setBrush(shade(190, 160, 120, 100));
    for (const QPointF dot : {QPointF(5, 9), QPointF(6.5, 14.5), QPointF(5.5, 19)}) {
        painter.drawEllipse(dot, 0.9, 0.9);
        painter.drawEllipse(QPointF(-dot.x(), dot.y()), 0.9, 0.9);
    }

    // Unlike the dots, the gloss gets no mirrored twin, as it stands for light from the upper
    // left.
    QRadialGradient gloss(QPointF(-5, 9), 4);
    gloss.setColorAt(0, QColor(255, 255, 255, 70));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(gloss);
    painter.drawEllipse(QPointF(-5, 9), 4, 3);
}

void SpiderPainter::paintCarapace(QPainter& painter) const {
    painter.setPen(QPen(shade(13, 8, 6), 0.5));
    painter.setBrush(bodyGradient(kCarapace + QPointF(-3, -4), 16, shade(0x6e, 0x56, 0x43),
                                  shade(0x3b, 0x2a, 0x1e), shade(0x17, 0x10, 0x0b)));
    painter.drawEllipse(kCarapace, kCarapaceRx, kCarapaceRy);

    painter.setPen(Qt::NoPen);
    painter.setBrush(shade(170, 140, 100, 80));
    painter.drawEllipse(kCarapace + QPointF(0, 1), 2.8, 8);

    // Grooves radiate from the fovea towards each leg.
    const QPointF fovea = kCarapace + QPointF(0, 3);
    painter.setPen(QPen(shade(10, 6, 4, 120), 0.6, Qt::SolidLine, Qt::RoundCap));
    for (const qreal angle : {55.0, 95.0, 135.0})
        for (const qreal side : {1.0, -1.0}) {
            // Negating x is enough to mirror a groove because the carapace is centred on x = 0.
            const QPointF end = onCarapace(angle, 0.78);
            painter.drawLine(fovea, QPointF(end.x() * side, end.y()));
        }
    painter.setPen(QPen(shade(10, 6, 4, 190), 0.9, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(fovea + QPointF(0, -1.5), fovea + QPointF(0, 1.5));
}

void SpiderPainter::paintChelicerae(QPainter& painter) const {
    painter.setPen(QPen(shade(10, 6, 4), 0.4));
    for (const qreal side : {1.0, -1.0}) {
        const QPointF centre(2.6 * side, -21.2);
        // The gradient offset ignores side, so both chelicerae are lit from the left instead of
        // mirroring each other.
        painter.setBrush(bodyGradient(centre + QPointF(-0.8, -1), 4, shade(0x55, 0x3e, 0x2d),
                                      shade(0x2a, 0x1c, 0x13), shade(0x10, 0x0a, 0x07)));
        painter.drawEllipse(centre, 2.5, 3.5);
    }
}

void SpiderPainter::paintEyes(QPainter& painter) const {
    for (const Eye& eye : kEyes)
        for (const qreal side : {1.0, -1.0}) {
            const QPointF centre(eye.centre.x() * side, eye.centre.y());
            painter.setPen(Qt::NoPen);
            painter.setBrush(shade(5, 3, 3));
            painter.drawEllipse(centre, eye.radius, eye.radius);
            painter.setBrush(QColor(255, 255, 255, 210));
            // Offset and radius are both 0.35 of the eye's, so the glint reaches about 0.85 of the
            // way out and stays inside. It sits at the upper left in both eyes of a pair.
            const qreal glint = eye.radius * 0.35;
            painter.drawEllipse(centre - QPointF(glint, glint), glint, glint);
        }
}

void SpiderPainter::paintFuzz(QPainter& painter) const {
    // Restarting from a fixed seed puts the hairs in the same places in each frame; otherwise they
    // would flicker as the legs move. The abdomen draws first, so its hair count also shifts the
    // carapace hairs.
    Random random(kFuzzSeed);
    paintHairRing(painter, random, kAbdomen, kAbdomenRx, kAbdomenRy, 140);
    paintHairRing(painter, random, kCarapace, kCarapaceRx, kCarapaceRy, 60);
}
