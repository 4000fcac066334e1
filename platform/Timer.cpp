/*
 * Puts RunMode and Period on top of a TimerEngine, which calls back into _Fire. Both setters go
 * through Restart, the one place that starts or stops the engine. _Fire then raises Action through
 * CallProgram, under a label that names the handler.
 */
#include "Timer.h"

#include <algorithm>
#include <climits>

#include "Cast.h"
#include "ClassInfo.h"
#include "PropertyTable.h"
#include "Window.h"
#include "_PaneChild.h"
#include "internal/ProgramCalls.h"
#include "internal/TimerEngine.h"

namespace platform {

namespace {

constexpr Integer kOff = 0;
constexpr Integer kOnce = 1;

// Keeps the period within int: -5 becomes 0, and anything above INT_MAX becomes INT_MAX.
int Milliseconds(Integer period) { return static_cast<int>(std::clamp<Integer>(period, 0, INT_MAX)); }

}  // namespace

Timer::Timer() : engine_(std::make_unique<TimerEngine>([this] { _Fire(); })) {}

Timer::~Timer() = default;

void Timer::SetRunMode(Integer mode) {
    runMode_ = mode;
    Restart();
}

void Timer::SetPeriod(Integer milliseconds) {
    period_ = milliseconds;
    Restart();
}

bool Timer::Running() const { return engine_->Active(); }

void Timer::Restart() {
    if (runMode_ == kOff) {
        engine_->Stop();
        return;
    }
    engine_->Start(Milliseconds(period_), runMode_ == kOnce);
}

void Timer::_Fire() {
    // Switched off before the handlers run, so that a handler can set RunMode to 1 again and have
    // it last.
    if (runMode_ == kOnce) runMode_ = kOff;
    // This reference keeps the timer alive should a handler let go of the last other one.
    auto self = std::static_pointer_cast<Timer>(shared_from_this());
    CallProgram(ActionLabel(), [&] { Action.Raise(self); });
}

// A control's handler is named after the control and the event, as "MW.TM1_Action".
std::string Timer::ActionLabel() {
    if (!actionLabel_.empty()) return actionLabel_;
    if (const auto* control = dynamic_cast<const _PaneChild*>(this)) {
        if (Ref<Window> window = control->Window()) {
            for (const auto& [name, object] : window->Controls()) {
                if (object.get() == this) return actionLabel_ = HandlerLabel(*window, name + "_Action");
            }
        }
    }
    // Not stored, so a timer that joins a window later still gets its proper label.
    return _TypeName(typeid(*this)) + ".Action";
}

const PropertyTable& Timer::Properties() const {
    static const PropertyTable table = [] {
        PropertyTable t;
        t.Integer("RunMode", &Timer::SetRunMode).Integer("Period", &Timer::SetPeriod);
        return t;
    }();
    return table;
}

}  // namespace platform
