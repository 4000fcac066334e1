#pragma once

#include "MenuItem.h"

namespace platform {

// An item of the kind meant for the application menu.
class AppleMenuItem : public MenuItem {};

}  // namespace platform
