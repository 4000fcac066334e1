#include "platform/TestSeams.h"

// Linked into a test build of a bundle: every random draw takes its lowest value, so TM1's period is 0 from
// its first tick on and the window redraws at every pass of the event loop.
namespace {

const bool kDrawsLowest = [] {
    platform::seams::DrawLowest(true);
    return true;
}();

}  // namespace
