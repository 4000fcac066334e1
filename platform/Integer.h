#pragma once

#include <cstdint>

namespace platform {

using Integer = std::int64_t;

}  // namespace platform
