#pragma once

#include "MenuItem.h"

namespace platform {

// The Quit kind of item: choosing it makes the quit request, after the window's bound handler if it has one.
class QuitMenuItem : public MenuItem {};

}  // namespace platform
