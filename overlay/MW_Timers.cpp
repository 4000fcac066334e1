/*
 * Creates the window's three timers and gives them their first periods. CreateTimer makes the
 * control through its registered class name, adds it to the window under a short name, applies the
 * settings for that name and then attaches the action. TM1, TM2 and TM3 look the controls up again
 * by those short names, which is how the actions reach their own timer to change its period.
 */
#include <array>

#include "app/VariantSettings.h"
#include "overlay/MW.h"
#include "overlay/TimerControl.h"
#include "platform/Cast.h"
#include "platform/Delegate.h"
#include "platform/SettingsBlock.h"

namespace prank {

namespace {

constexpr Integer kRepeating = 2;
constexpr Integer kTM1Period = 200;
constexpr Integer kTM2Period = 5000;
constexpr Integer kTM3Period = 7000;

struct TimerDesign {
    const char* name;
    Integer runMode;
    Integer period;
};

// TM2 runs where the deliverable says; its period is the same in both.
std::array<TimerDesign, 3> TimerDesigns() {
    return {{
        {"TM1", kRepeating, kTM1Period},
        {"TM2", variant::kTM2RunMode, kTM2Period},
        {"TM3", kRepeating, kTM3Period},
    }};
}

}  // namespace

std::string MW::_TimerSettings(const std::string& timer) {
    SettingsBlock block;
    // A name that matches no row leaves the block empty.
    for (const TimerDesign& design : TimerDesigns()) {
        if (timer == design.name) block.Integer("RunMode", design.runMode).Integer("Period", design.period);
    }
    return block.Bytes();
}

void MW::CreateControls() { _CreateControls0(); }

void MW::_CreateControls0() {
    CreateTimer<_wrapper_TM1>("TM1", &MW::TM1_Action);
    CreateTimer<_wrapper_TM2>("TM2", &MW::TM2_Action);
    CreateTimer<_wrapper_TM3>("TM3", &MW::TM3_Action);
}

// A repeating timer is running from the moment its settings are applied.
template <class Control>
void MW::CreateTimer(const std::string& name, void (MW::*action)(Ref<Timer>)) {
    // This call also registers the class, which has to come before __New asks for it by name.
    const ClassInfo& controlClass = Control::_ClassRecord();
    {
        Ref<Control> control = Cast<Control>(__New(controlClass.name));
        Use(control).Constructor();
        _AddControl(name, control);
    }
    _SetProperties(Cast<Timer>(_ControlByName(name)), _TimerSettings(name));
    Ref<Timer> timer = Cast<Timer>(_ControlByName(name));
    // shared_from_this needs the window to be held by a shared pointer already, so this cannot run
    // from the constructor of MW.
    AddHandler(Use(timer).Action, Delegate(std::static_pointer_cast<class MW>(shared_from_this()), action));
}

Ref<Timer> MW::TM1() { return Cast<Timer>(_ControlByName("TM1")); }
Ref<Timer> MW::TM2() { return Cast<Timer>(_ControlByName("TM2")); }
Ref<Timer> MW::TM3() { return Cast<Timer>(_ControlByName("TM3")); }

}  // namespace prank
