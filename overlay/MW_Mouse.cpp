#include "overlay/MW.h"
#include "platform/Runtime.h"
#include "platform/Ticks.h"

namespace prank {

namespace {
// A third of a second.
constexpr Integer kDoublePressTicks = 20;
}  // namespace

// Quits when this press began less than 20 ticks after the handling of the previous one ended; every press is
// handled, so that its release reaches MouseUp.
bool MW::Event_MouseDown(Integer, Integer) {
    Use(dClick)(0) = Ticks();
    if (Use(dClick)(0) - Use(dClick)(1) < kDoublePressTicks) Quit(0);
    Use(dClick)(1) = Ticks();
    return true;
}

void MW::Event_Close() { Quit(0); }

void MW::Event_MouseMove(Integer, Integer) {}

void MW::Event_Activate() {}

void MW::Event_Moved() {}

// The window shows its backdrop; nothing is drawn over it.
void MW::Event_Paint(Ref<Graphics>, Ref<Array<Rect>>) {}

void MW::CopyScreen() {}

}  // namespace prank
