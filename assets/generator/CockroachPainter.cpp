/*
 * Paints a cockroach seen from above as layered vector shapes. paint shifts the origin and then
 * works from the lowest layer up, so that the head covers the roots of its feelers and the
 * pronotum covers the front of the wings. Only the legs and antennae depend on the phase. Paired
 * parts are described once for the right-hand side and mirrored for the left, through a flag or a
 * factor of -1.
 */
#include "CockroachPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include "LegPainter.h"

namespace {

constexpr qreal kBodyShift = 2.0;    // the antennae reach further than the cerci
constexpr qreal kSwing = 10.0;       // degrees a leg turns in a step
constexpr qreal kAntennaSway = 5.0;  // degrees the antennae wave between frames
// Straight pieces per antenna; each has its own pen width, so the number also sets how smooth the
// taper is.
constexpr int kAntennaSteps = 28;

// paintLegs takes the gait group from the index, so a new order would change which legs move
// together.
const std::array<LegSpec, 3> kLegs{{
    {{8, -20}, {50, 25, 12}, {9, 9, 8}, {3.0, 2.5, 1.5, 0.6}},
    {{10, -8}, {98, 122, 140}, {11, 12, 10}, {3.3, 2.7, 1.6, 0.6}},
    {{10, 2}, {118, 148, 165}, {13, 15, 12}, {3.5, 2.8, 1.7, 0.6}},
}};

const LegStyle kLegStyle{QColor(0x5a, 0x32, 0x16),
                         QColor(200, 140, 80, 90),
                         QColor(0, 0, 0, 0),
                         QColor(30, 14, 5, 240),
                         1.6,
                         2,
                         35};

const LegSpec kCercus{{3, 37}, {160, 170, 175}, {3, 3, 2.5}, {1.6, 1.3, 1.0, 0.5}};
const LegSpec kPalp{{1.8, -36}, {15, 25, 30}, {1.5, 1.5, 1.2}, {1.2, 1.1, 1.0, 0.8}};

// Antenna as a cubic from the head, right-hand side.
const QPointF kAntennaRoot(2.2, -37), kAntennaPull1(6, -53), kAntennaPull2(22, -57), kAntennaTip(31, -33);

const QPointF kHead(0, -33);
const QPointF kPronotum(0, -21);
constexpr qreal kPronotumRx = 15, kPronotumRy = 9.8;

QColor shade(int r, int g, int b, int a = 255) { return QColor(r, g, b, a); }

// The inner edge lies at x = -0.8, just past the middle line, so the wing and its mirror image
// overlap by 1.6 and leave no gap at the seam.
QPainterPath rightWing() {
    QPainterPath wing;
    wing.moveTo(-0.8, -14);
    wing.cubicTo(5, -15.5, 11, -15, 13.5, -12);
    wing.cubicTo(16.5, -6, 17, 8, 14.5, 20);
    wing.cubicTo(12, 32, 6, 40, 0.5, 41);
    wing.lineTo(-0.8, 40);
    wing.closeSubpath();
    return wing;
}

QPainterPath mirrored(const QPainterPath& path) { return QTransform::fromScale(-1, 1).map(path); }

// side is 1 or -1 and makes the gradient run outwards from the seam: darkest at x = 0, lightest at
// 7.2 (0.45 of 16), and darker again at the outer edge.
QLinearGradient wingGradient(qreal side) {
    QLinearGradient gradient(0, 0, 16 * side, 0);
    gradient.setColorAt(0, shade(0x45, 0x1d, 0x08));
    gradient.setColorAt(0.45, shade(0x8e, 0x4a, 0x1b));
    gradient.setColorAt(1, shade(0x62, 0x2e, 0x0f));
    return gradient;
}

// A point on a cubic Bézier curve: t = 0 gives c[0], t = 1 gives c[3], and t = 0.5 weighs the four
// points 1/8, 3/8, 3/8 and 1/8.
QPointF cubicAt(const std::array<QPointF, 4>& c, qreal t) {
    const qreal u = 1 - t;
    return c[0] * (u * u * u) + c[1] * (3 * u * u * t) + c[2] * (3 * u * t * t) + c[3] * (t * t * t);
}

}  // namespace

void CockroachPainter::paint(QPainter& painter, int phase) const {
    // The matching restore gives the caller its transform, pen and brush back, all of which change
    // below.
    painter.save();
    painter.translate(0, kBodyShift);
    paintLegs(painter, phase);
    paintCerci(painter);
    paintAntennae(painter, phase);
    paintHead(painter);
    paintWings(painter);
    paintPronotum(painter);
    painter.restore();
}

void CockroachPainter::paintLegs(QPainter& painter, int phase) const {
    const LegPainter legs(kLegStyle);
    for (std::size_t i = 0; i < kLegs.size(); ++i)
        // Alternating tripod gait: R1 L2 R3 move together, then L1 R2 L3.
        for (bool left : {false, true}) {
            // The first right leg (0), second left (1 + 1) and third right (2) all come out as
            // group 0. Phase 0 turns that group by -10 degrees and the other by +10; phase 1 swaps
            // the two.
            const int group = static_cast<int>(i + (left ? 1 : 0)) % 2;
            legs.paint(painter, kLegs[i], group == phase ? -kSwing : kSwing, left);
        }
}

void CockroachPainter::paintCerci(QPainter& painter) const {
    const LegPainter cerci(
        {shade(0x4a, 0x26, 0x0c), shade(170, 120, 70, 120), QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), 0, 0, 0});
    // The swing is 0, so the cerci keep the same pose in both phases.
    for (bool left : {false, true}) cerci.paint(painter, kCercus, 0, left);
}

void CockroachPainter::paintAntennae(QPainter& painter, int phase) const {
    constexpr qreal kRootWidth = 1.0, kTipWidth = 0.35;
    for (const qreal side : {1.0, -1.0}) {
        // True for the right antenna in phase 0 and the left one in phase 1, so one swings out
        // while the other swings in.
        const bool outwards = (side > 0) == (phase == 0);
        QTransform sway;
        // Together the three calls turn the curve about the antenna's root. The root itself stays
        // fixed and can go into the curve unmapped.
        sway.translate(kAntennaRoot.x(), kAntennaRoot.y());
        sway.rotate(outwards ? kAntennaSway : -kAntennaSway);
        sway.translate(-kAntennaRoot.x(), -kAntennaRoot.y());
        std::array<QPointF, 4> curve{kAntennaRoot, sway.map(kAntennaPull1), sway.map(kAntennaPull2),
                                     sway.map(kAntennaTip)};
        // Mirroring comes after the sway, so a positive angle means outwards on both sides.
        for (QPointF& point : curve) point.setX(point.x() * side);
        for (int i = 0; i < kAntennaSteps; ++i) {
            const qreal t0 = qreal(i) / kAntennaSteps, t1 = qreal(i + 1) / kAntennaSteps;
            // The width is taken at the start of each piece and falls from 1.0 to about 0.37 on
            // the last one. Round caps hide the joints between widths.
            const qreal width = kRootWidth + (kTipWidth - kRootWidth) * t0;
            painter.setPen(QPen(shade(0x3e, 0x1f, 0x0b), width, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(cubicAt(curve, t0), cubicAt(curve, t1));
        }
    }
}

void CockroachPainter::paintHead(QPainter& painter) const {
    const LegPainter palps(
        {shade(0x5a, 0x34, 0x16), shade(190, 140, 90, 120), QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), 0, 0, 0});
    // Drawn before the head, whose ellipse then covers the inner ends.
    for (bool left : {false, true}) palps.paint(painter, kPalp, 0, left);

    QRadialGradient skin(kHead + QPointF(-1.5, -1.5), 7);
    skin.setColorAt(0, shade(0x6a, 0x3a, 0x18));
    skin.setColorAt(1, shade(0x22, 0x10, 0x06));
    painter.setPen(QPen(shade(20, 9, 3), 0.4));
    painter.setBrush(skin);
    painter.drawEllipse(kHead, 6, 4.8);

    painter.setPen(Qt::NoPen);
    for (const qreal side : {1.0, -1.0}) {
        const QPointF eye(4.2 * side, kHead.y() + 0.5);
        painter.setBrush(shade(10, 5, 3));
        painter.drawEllipse(eye, 1.6, 2.5);
        // The highlight is offset the same way on both eyes, not mirrored, because the light comes
        // from one side, the upper left.
        painter.setBrush(QColor(255, 255, 255, 150));
        painter.drawEllipse(eye + QPointF(-0.5, -1.0), 0.45, 0.6);
    }
}

void CockroachPainter::paintWings(QPainter& painter) const {
    const QPainterPath right = rightWing(), left = mirrored(right);
    painter.setPen(QPen(shade(30, 12, 4), 0.5));
    painter.setBrush(wingGradient(1));
    painter.drawPath(right);
    painter.setBrush(wingGradient(-1));
    painter.drawPath(left);  // the left wing overlaps the right along the seam

    // Without this the open vein curves would be filled with the wing gradient.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(shade(40, 18, 6, 80), 0.4));
    for (const qreal side : {1.0, -1.0})
        for (const qreal x : {4.5, 9.5}) {
            QPainterPath vein;
            // The veins draw together towards the wing tip: the one for x = 9.5 starts at 7.6 and
            // ends at 4.275.
            vein.moveTo(x * 0.8 * side, -11);
            vein.cubicTo(x * 1.15 * side, 4, x * 1.05 * side, 20, x * 0.45 * side, 36);
            painter.drawPath(vein);
        }
    paintWingGloss(painter);
}

void CockroachPainter::paintWingGloss(QPainter& painter) const {
    painter.setPen(Qt::NoPen);
    for (const qreal side : {1.0, -1.0}) {
        const QPointF centre(7.5 * side, 6);
        QRadialGradient broad(centre, 1);
        broad.setColorAt(0, QColor(255, 235, 210, 70));
        broad.setColorAt(1, QColor(255, 235, 210, 0));
        painter.save();
        // Scaling about the centre stretches the unit circle and its gradient together into a soft
        // oval 3.5 by 15 in radius, still fading to nothing at its edge.
        painter.translate(centre);
        painter.scale(3.5, 15);
        painter.translate(-centre);
        painter.setBrush(broad);
        painter.drawEllipse(centre, 1, 1);
        painter.restore();

        // A sharp glint on the lit (left) wing, a faint one on the other.
        painter.setPen(QPen(QColor(255, 245, 230, side < 0 ? 150 : 70), 0.8, Qt::SolidLine, Qt::RoundCap));
        QPainterPath glint;
        glint.moveTo(6.5 * side, -6);
        glint.cubicTo(8.5 * side, 2, 8.5 * side, 12, 6.8 * side, 22);
        painter.drawPath(glint);
        // Clears the glint's pen, which would otherwise outline the oval on the next side.
        painter.setPen(Qt::NoPen);
    }
}

// The ellipse spans y from -30.8 to -11.2 and so hides the front ends of the wings, which start at
// -14. It has to be painted after them.
void CockroachPainter::paintPronotum(QPainter& painter) const {
    QRadialGradient rim(kPronotum + QPointF(-3, -3), 16);
    rim.setColorAt(0, shade(0xb8, 0x8e, 0x52));
    rim.setColorAt(1, shade(0x74, 0x4a, 0x22));
    painter.setPen(QPen(shade(40, 20, 6), 0.5));
    painter.setBrush(rim);
    painter.drawEllipse(kPronotum, kPronotumRx, kPronotumRy);

    // Dark saddle reaching the back edge, leaving a pale margin at the front and sides.
    QRadialGradient centre(kPronotum + QPointF(-2, -1), 11);
    centre.setColorAt(0, shade(0x6a, 0x34, 0x12));
    centre.setColorAt(1, shade(0x2a, 0x12, 0x06));
    QPainterPath saddle;
    saddle.moveTo(0, kPronotum.y() - 6.5);
    saddle.cubicTo(7, kPronotum.y() - 7.5, 12, kPronotum.y() - 2, 12.5, kPronotum.y() + 5);
    saddle.cubicTo(9, kPronotum.y() + 8.8, -9, kPronotum.y() + 8.8, -12.5, kPronotum.y() + 5);
    saddle.cubicTo(-12, kPronotum.y() - 2, -7, kPronotum.y() - 7.5, 0, kPronotum.y() - 6.5);
    painter.setPen(Qt::NoPen);
    painter.fillPath(saddle, centre);

    QRadialGradient gloss(kPronotum + QPointF(-4, -3.5), 4);
    gloss.setColorAt(0, QColor(255, 250, 235, 150));
    gloss.setColorAt(1, QColor(255, 250, 235, 0));
    painter.setBrush(gloss);
    painter.drawEllipse(kPronotum + QPointF(-4, -3.5), 4, 2.6);
}
