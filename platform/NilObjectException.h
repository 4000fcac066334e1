/*
 * Raised when a nil reference is used. The default location is evaluated where the constructor is
 * called, so a helper such as Use passes its own caller's location instead.
 */
#pragma once

#include "RuntimeException.h"

namespace platform {

class NilObjectException : public RuntimeException {
  public:
    explicit NilObjectException(std::source_location where = std::source_location::current())
        : RuntimeException("a nil object was used", where) {}
    // With a message that says what was nil.
    explicit NilObjectException(const std::string& message,
                                std::source_location where = std::source_location::current())
        : RuntimeException(message, where) {}

    const char* ClassName() const override { return "NilObjectException"; }
};

}  // namespace platform
