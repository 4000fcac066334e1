#pragma once

class QPainter;

// Draws one creature facing up (towards -y), centred on the origin, in sprite pixels.
class CreaturePainter {
  public:
    virtual ~CreaturePainter();

    // phase 0 and 1 are the two alternating leg sets of a walking step.
    virtual void paint(QPainter& painter, int phase) const = 0;
};
