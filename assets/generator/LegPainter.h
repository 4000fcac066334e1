#pragma once

#include <QColor>
#include <QPointF>
#include <array>
#include <vector>

class QPainter;

// One right-hand leg of a creature drawn facing up; the left one is its mirror.
// Angles are degrees clockwise from straight ahead (up).
struct LegSpec {
    QPointF root;
    std::array<qreal, 3> angles;  // femur, tibia, tarsus
    std::array<qreal, 3> lengths;
    std::array<qreal, 4> widths;  // at root, knee, ankle, tip
};

struct LegStyle {
    QColor base;
    QColor highlight;
    QColor band;  // ring at the knee and ankle; transparent for none
    QColor bristle;
    qreal bristleLength;
    int bristlesPerSegment;
    qreal bristleAngle;  // degrees off the segment, leaning towards the tip
};

class LegPainter {
  public:
    explicit LegPainter(const LegStyle& style);

    // swing turns the whole leg about its root, positive meaning backwards.
    void paint(QPainter& painter, const LegSpec& leg, qreal swing, bool mirrored) const;

    static std::vector<QPointF> joints(const LegSpec& leg, qreal swing, bool mirrored);
    static QPointF direction(qreal degrees);

  private:
    void paintShape(QPainter& painter, const std::vector<QPointF>& points, const LegSpec& leg) const;
    void paintBands(QPainter& painter, const std::vector<QPointF>& points, const LegSpec& leg) const;
    void paintHighlights(QPainter& painter, const std::vector<QPointF>& points, const LegSpec& leg) const;
    void paintBristles(QPainter& painter, const std::vector<QPointF>& points, const LegSpec& leg) const;

    LegStyle style_;
};
