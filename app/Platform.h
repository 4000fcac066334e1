#pragma once

// The program speaks to the platform with the platform's own names.
namespace platform {}

namespace prank {
using namespace platform;
}  // namespace prank
