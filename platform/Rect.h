#pragma once

#include "Integer.h"

namespace platform {

// An area of a window, in its units.
struct Rect {
    Integer Left = 0;
    Integer Top = 0;
    Integer Width = 0;
    Integer Height = 0;
};

}  // namespace platform
