/*
 * Declares the cockroach's CreaturePainter; paint is const and the class has no data members, so
 * one object can draw both phases in any order.
 */
#pragma once

#include "CreaturePainter.h"

class CockroachPainter : public CreaturePainter {
  public:
    void paint(QPainter& painter, int phase) const override;

  private:
    void paintLegs(QPainter& painter, int phase) const;
    void paintAntennae(QPainter& painter, int phase) const;
    void paintCerci(QPainter& painter) const;
    void paintHead(QPainter& painter) const;
    void paintWings(QPainter& painter) const;
    void paintWingGloss(QPainter& painter) const;
    void paintPronotum(QPainter& painter) const;
};
