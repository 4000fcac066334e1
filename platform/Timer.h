#pragma once

#include <memory>
#include <string>

#include "Event.h"
#include "Integer.h"
#include "Object.h"
#include "Ref.h"

namespace platform {

class TimerEngine;

// A timer on the main thread's event loop. RunMode 0 is off, 1 fires once, 2 repeats; Period is in
// milliseconds, 0 firing at the next pass of the loop. Setting either restarts the countdown.
class Timer : public Object {
  public:
    Timer();
    ~Timer() override;

    Integer RunMode() const { return runMode_; }
    void SetRunMode(Integer mode);
    Integer Period() const { return period_; }
    void SetPeriod(Integer milliseconds);
    bool Running() const;

    Event<Ref<Timer>> Action;

    const PropertyTable& Properties() const override;

    // Fires as the event loop would: the Action handlers run under the framework's exception handling.
    void _Fire();

  private:
    void Restart();
    std::string ActionLabel();

    std::unique_ptr<TimerEngine> engine_;
    Integer runMode_ = 0;
    Integer period_ = 1000;
    // Worked out at the first tick after the timer was added to its window: a control's name does not change.
    std::string actionLabel_;
};

}  // namespace platform
