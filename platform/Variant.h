/*
 * Holds one of two kinds of value and remembers which, so the Integer 5 and the string "5" compare
 * unequal.
 */
#pragma once

#include <string>
#include <variant>

#include "Integer.h"

namespace platform {

// A value handed to a script: an Integer or a String.
class Variant {
  public:
    Variant() = default;
    Variant(Integer value) : value_(value) {}
    // Without this overload a literal 0 would fit both Integer and const char* and not compile.
    Variant(int value) : value_(static_cast<Integer>(value)) {}
    Variant(std::string value) : value_(std::move(value)) {}
    Variant(const char* value) : value_(std::string(value)) {}

    bool IsInteger() const { return std::holds_alternative<Integer>(value_); }
    bool IsString() const { return std::holds_alternative<std::string>(value_); }
    std::string StringValue() const;

    bool operator==(const Variant&) const = default;

  private:
    // The string comes first, so a default Variant is an empty string.
    std::variant<std::string, Integer> value_;
};

}  // namespace platform
