/*
 * Declares a painter that builds a spider from separate body parts; it adds no fields of its own,
 * so its layers depend on the painter and phase passed in.
 */
#pragma once

#include "CreaturePainter.h"

class SpiderPainter : public CreaturePainter {
  public:
    void paint(QPainter& painter, int phase) const override;

  private:
    void paintLegs(QPainter& painter, int phase) const;
    void paintPalps(QPainter& painter) const;
    void paintAbdomen(QPainter& painter) const;
    void paintAbdomenMarkings(QPainter& painter) const;
    void paintCarapace(QPainter& painter) const;
    void paintChelicerae(QPainter& painter) const;
    void paintEyes(QPainter& painter) const;
    void paintFuzz(QPainter& painter) const;
};
