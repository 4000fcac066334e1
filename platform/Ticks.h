#pragma once

#include "Integer.h"

namespace platform {

// Sixtieths of a second of the system's monotonic clock.
Integer Ticks();

}  // namespace platform
