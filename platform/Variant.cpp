/*
 * Gives either kind as text: the Integer 42 becomes "42".
 */
#include "Variant.h"

namespace platform {

std::string Variant::StringValue() const {
    if (IsInteger()) return std::to_string(std::get<Integer>(value_));
    return std::get<std::string>(value_);
}

}  // namespace platform
