/*
 * Raised for a value outside its permitted range, such as a picture side of 0; the raiser words
 * the message itself.
 */
#pragma once

#include "RuntimeException.h"

namespace platform {

class OutOfBoundsException : public RuntimeException {
  public:
    explicit OutOfBoundsException(const std::string& message,
                                  std::source_location where = std::source_location::current())
        : RuntimeException(message, where) {}

    const char* ClassName() const override { return "OutOfBoundsException"; }
};

}  // namespace platform
