#pragma once

#include "RuntimeException.h"

namespace platform {

// Raised for data the platform cannot read, such as a malformed settings block.
class UnsupportedFormatException : public RuntimeException {
  public:
    explicit UnsupportedFormatException(const std::string& message,
                                        std::source_location where = std::source_location::current())
        : RuntimeException(message, where) {}

    const char* ClassName() const override { return "UnsupportedFormatException"; }
};

}  // namespace platform
