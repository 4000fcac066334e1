#pragma once

#include <QImage>
#include <QPointF>
#include <cstdint>
#include <vector>

class QPainter;
class Random;

// One orb web: radial threads from a hub, anchored on the picture's edges or on a frame thread, and a
// capture spiral between them.
struct WebSpec {
    QPointF hub;
    qreal reach;  // typical radial length
    int radials;
    qreal spiralSpacing;
    qreal hubRadius;  // where the capture spiral starts
    std::uint64_t seed;
};

// A mostly transparent overlay, stretched over the whole screen by the program.
class WebPainter {
  public:
    static constexpr int kWidth = 1600;
    static constexpr int kHeight = 900;

    QImage paint() const;

  private:
    struct Radial {
        qreal angle;  // degrees
        qreal length;
        bool onEdge;  // anchored on the picture's border rather than on the frame
    };

    void paintWeb(QPainter& painter, const WebSpec& web) const;
    std::vector<Radial> radials(const WebSpec& web, Random& random) const;
    void paintFrame(QPainter& painter, const WebSpec& web, const std::vector<Radial>& radials,
                    Random& random) const;
    void paintSpiral(QPainter& painter, const WebSpec& web, const std::vector<Radial>& radials,
                     Random& random) const;
    void paintHub(QPainter& painter, const WebSpec& web, Random& random) const;
    static qreal distanceToEdge(QPointF from, qreal angle);
    static QPointF along(QPointF from, qreal angle, qreal distance);
};
