/*
 * Wraps a QTimer whose timeout calls the functor given at construction; each Start chooses between
 * one shot and repeating.
 */
#pragma once

#include <QTimer>

namespace platform {

// The Qt timer behind a Timer.
class TimerEngine {
  public:
    template <class Fire>
    explicit TimerEngine(Fire fire) {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, fire);
    }

    void Start(int milliseconds, bool once) {
        timer_.setSingleShot(once);
        // Starting a QTimer that is already running restarts it with the new interval.
        timer_.start(milliseconds);
    }
    void Stop() { timer_.stop(); }
    bool Active() const { return timer_.isActive(); }

  private:
    QTimer timer_;
};

}  // namespace platform
