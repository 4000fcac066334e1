/*
 * Plays the scream at each TM3 tick, then draws the period before the next, 0 to 10000.
 */
#include "app/VariantSettings.h"
#include "overlay/MW.h"

namespace prank {

namespace {
constexpr Integer kLongestPause = 10000;
}  // namespace

void MW::TM3_Action(Ref<Timer>) {
    Use(variant::kScreamSound()).Play();
    Ref<Timer> timer = TM3();
    const Integer period = Use(rd).InRange(0, kLongestPause);
    Use(timer).SetPeriod(period);
}

}  // namespace prank
