/*
 * Draws a fixed set of orb webs on a transparent picture, each from its own seed, so every run
 * gives the same threads. The radial threads are worked out first, and the frame and the spiral
 * then hang on their angles and lengths. One random stream per web runs through all the steps in
 * turn, so reordering them, or adding a draw, changes whatever that web draws afterwards.
 */
#include "WebPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Random.h"

namespace {

// Each hub lies nearer to two borders than its reach: the first is 175 pixels below the top, so
// its upward threads end on the border.
const std::vector<WebSpec> kWebs{
    {{235, 175}, 430, 26, 14, 26, 0xC0B3EB1},
    {{1395, 742}, 330, 22, 13, 22, 0xC0B3EB2},
};

const QColor kRadialColour(236, 238, 242, 150);
const QColor kSpiralColour(226, 229, 236, 115);
const QColor kFrameColour(236, 238, 242, 165);
constexpr qreal kRadialWidth = 1.2, kSpiralWidth = 0.9, kFrameWidth = 1.4;

constexpr qreal kSpiralLimit = 0.88;  // the spiral stops short of the frame
constexpr qreal kBrokenChance = 0.025;
constexpr qreal kSag = 0.02;    // threads between radials bow towards the hub
constexpr qreal kJitter = 1.2;  // pixels; a spider is not a compass
constexpr qreal kAnchorChance = 0.6;
constexpr qreal kAnchorReach = 380;

}  // namespace

QImage WebPainter::paint() const {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const WebSpec& web : kWebs) paintWeb(painter, web);
    painter.end();
    // Painting is done in premultiplied alpha, which QPainter handles fastest; callers get
    // straight alpha.
    return image.convertToFormat(QImage::Format_ARGB32);
}

void WebPainter::paintWeb(QPainter& painter, const WebSpec& web) const {
    Random random(web.seed);
    const std::vector<Radial> threads = radials(web, random);
    paintFrame(painter, web, threads, random);
    painter.setPen(QPen(kRadialColour, kRadialWidth, Qt::SolidLine, Qt::RoundCap));
    for (const Radial& radial : threads)
        painter.drawLine(web.hub, along(web.hub, radial.angle, radial.length));
    paintSpiral(painter, web, threads, random);
    paintHub(painter, web, random);
}

std::vector<WebPainter::Radial> WebPainter::radials(const WebSpec& web, Random& random) const {
    std::vector<Radial> result;
    const qreal step = 360.0 / web.radials;
    for (int i = 0; i < web.radials; ++i) {
        // The shift is at most 0.3 of a step either way, so neighbours stay at least 0.4 of a step
        // apart and in order, which the frame and spiral rely on. With 26 radials that is 5.5 of
        // 13.8 degrees.
        const qreal angle = i * step + random.uniform(-0.3, 0.3) * step;
        const qreal wanted = web.reach * random.uniform(0.82, 1.12);
        const qreal edge = distanceToEdge(web.hub, angle);
        // A thread that would cross the border is cut there: a reach of 430 asks for 353 to 482
        // pixels.
        result.push_back({angle, std::min(wanted, edge), edge <= wanted});
    }
    return result;
}

void WebPainter::paintFrame(QPainter& painter, const WebSpec& web, const std::vector<Radial>& radials,
                            Random& random) const {
    painter.setPen(QPen(kFrameColour, kFrameWidth, Qt::SolidLine, Qt::RoundCap));
    for (std::size_t i = 0; i < radials.size(); ++i) {
        const Radial& a = radials[i];
        // The modulo joins the last radial to the first and closes the ring.
        const Radial& b = radials[(i + 1) % radials.size()];
        // Two ends on the border need no thread between them.
        if (a.onEdge && b.onEdge) continue;
        const QPointF from = along(web.hub, a.angle, a.length), to = along(web.hub, b.angle, b.length);
        painter.drawLine(from, to);
        // Frame corners near the screen's edge are tied to it.
        if (!a.onEdge && random.chance(kAnchorChance)) {
            const qreal out = a.angle + random.uniform(-20, 20);
            const qreal distance = distanceToEdge(from, out);
            if (distance < kAnchorReach) painter.drawLine(from, along(from, out, distance));
        }
    }
}

void WebPainter::paintSpiral(QPainter& painter, const WebSpec& web, const std::vector<Radial>& radials,
                             Random& random) const {
    const int n = static_cast<int>(radials.size());
    const qreal longest = std::max_element(radials.begin(), radials.end(), [](auto& a, auto& b) {
                              return a.length < b.length;
                          })->length;
    // Whole turns, rounded up past the longest radial: a length of 430 at spacing 14 gives 31
    // turns, or 806 steps with 26 radials. There must be at least one radial.
    const int steps = (static_cast<int>(longest / web.spiralSpacing) + 1) * n;
    // One radius per crossing of a radial, so that neighbouring pieces of the spiral meet.
    std::vector<qreal> radius;
    // One radius more than there are pieces, as the last piece also reads the radius at its far
    // end.
    for (int step = 0; step <= steps; ++step)
        radius.push_back(web.hubRadius + web.spiralSpacing * step / n + random.uniform(-kJitter, kJitter));
    painter.setPen(QPen(kSpiralColour, kSpiralWidth, Qt::SolidLine, Qt::RoundCap));
    for (int step = 0; step < steps; ++step) {
        const Radial& a = radials[step % n];
        const Radial& b = radials[(step + 1) % n];
        // Skips the piece without ending the loop, because longer radials further round may still
        // carry the spiral.
        if (radius[step] > kSpiralLimit * a.length || radius[step + 1] > kSpiralLimit * b.length) continue;
        if (random.chance(kBrokenChance)) continue;
        const QPointF from = along(web.hub, a.angle, radius[step]),
                      to = along(web.hub, b.angle, radius[step + 1]);
        const QPointF middle = (from + to) / 2;
        QPainterPath thread(from);
        // The control point moves 2% of the way to the hub and the curve half as far: 200 pixels
        // out, the thread bows by 2.
        thread.quadTo(middle + (web.hub - middle) * kSag, to);
        painter.drawPath(thread);
    }
}

void WebPainter::paintHub(QPainter& painter, const WebSpec& web, Random& random) const {
    constexpr int kPoints = 40;
    constexpr qreal kTurns = 4;
    QPainterPath tangle;
    for (int i = 0; i <= kPoints; ++i) {
        const qreal t = qreal(i) / kPoints;
        // Ten points a turn, winding out from 3 to about 19 pixels for a hub radius of 26, so the
        // tangle stays inside the spiral's start.
        const qreal r = 3 + (web.hubRadius * 0.6) * t + random.uniform(-1, 1);
        const QPointF point = along(web.hub, 360 * kTurns * t, r);
        i == 0 ? tangle.moveTo(point) : tangle.lineTo(point);
    }
    painter.setPen(QPen(kSpiralColour, kSpiralWidth * 0.8));
    painter.drawPath(tangle);
}

// Angles run clockwise from straight up; y grows downwards, hence the minus on the cosine.
QPointF WebPainter::along(QPointF from, qreal angle, qreal distance) {
    const qreal radians = angle * std::numbers::pi / 180.0;
    return from + QPointF(std::sin(radians), -std::cos(radians)) * distance;
}

// Takes the nearest border among those the ray heads for, so the start must lie inside the
// picture. From (235, 175) at angle 0 only the top counts, giving 175. The 1e-9 limits avoid
// dividing by almost zero when the ray runs along an axis.
qreal WebPainter::distanceToEdge(QPointF from, qreal angle) {
    const qreal radians = angle * std::numbers::pi / 180.0;
    const qreal dx = std::sin(radians), dy = -std::cos(radians);
    qreal best = std::numeric_limits<qreal>::max();
    if (dx > 1e-9) best = std::min(best, (kWidth - from.x()) / dx);
    if (dx < -1e-9) best = std::min(best, -from.x() / dx);
    if (dy > 1e-9) best = std::min(best, (kHeight - from.y()) / dy);
    if (dy < -1e-9) best = std::min(best, -from.y() / dy);
    return best;
}
