#pragma once

#include "app/FixedName.h"
#include "app/Platform.h"
#include "platform/Cast.h"
#include "platform/ClassRegistry.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/_PaneChild.h"

namespace prank {

// The control class of one of the window's timers: a Timer that keeps its window and index for the platform.
// The three are the same but for their names.
template <FixedName ClassName>
class TimerControl : public Timer, public _PaneChild {
  public:
    Integer Index = 0;
    WeakRef ownerWindow;

    ~TimerControl() override { ownerWindow.reset(); }

    static const ClassInfo& _ClassRecord() {
        static const ClassInfo& record = ClassRegistry::Shared().Register(
            {ClassName.text, "Timer", [] { return Ref<Object>(New<TimerControl>()); }});
        return record;
    }

    void _SetWindow(const Ref<platform::Window>& window) override { ownerWindow = window; }
    Ref<platform::Window> Window() const override { return Cast<platform::Window>(ownerWindow.lock()); }
    Integer _Index() const override { return Index; }
    void _SetIndex(Integer index) override { Index = index; }
    void Constructor() {}
};

using _wrapper_TM1 = TimerControl<"MW._wrapper_TM1">;
using _wrapper_TM2 = TimerControl<"MW._wrapper_TM2">;
using _wrapper_TM3 = TimerControl<"MW._wrapper_TM3">;

}  // namespace prank
