/*
 * The exception for a failed class conversion; a helper that throws it, as Cast does, must pass on
 * its own caller's location, or the default names the helper.
 */
#pragma once

#include "RuntimeException.h"

namespace platform {

class IllegalCastException : public RuntimeException {
  public:
    explicit IllegalCastException(const std::string& message,
                                  std::source_location where = std::source_location::current())
        : RuntimeException(message, where) {}

    const char* ClassName() const override { return "IllegalCastException"; }
};

}  // namespace platform
