#pragma once

#include <QImage>
#include <vector>

class CreaturePainter;

// Turns a creature drawn facing up into the frames the program walks with:
// frame 2h and 2h+1 are heading h (clockwise from up, 45 degrees apart), one per leg phase.
class SpriteRenderer {
  public:
    static constexpr int kSize = 128;
    static constexpr int kHeadings = 8;
    static constexpr int kPhases = 2;
    static constexpr int kFrames = kHeadings * kPhases;

    explicit SpriteRenderer(const CreaturePainter& creature);

    QImage frame(int index) const;
    std::vector<QImage> frames() const;

  private:
    QImage paintLarge(int heading, int phase) const;
    static QImage shadowOf(const QImage& large);
    static void blurAlpha(QImage& image, int radius);

    const CreaturePainter& creature_;
};
