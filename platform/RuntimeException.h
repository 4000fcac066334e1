#pragma once

#include <source_location>
#include <stdexcept>
#include <string>

namespace platform {

// The root of the exceptions the program can meet. It records the activity that was running when it arose
// (a start-up step, an event handler, a timer action) and the source line that raised it.
class RuntimeException : public std::runtime_error {
  public:
    explicit RuntimeException(const std::string& message,
                              std::source_location where = std::source_location::current());

    virtual const char* ClassName() const { return "RuntimeException"; }
    const std::string& Message() const { return message_; }
    const std::string& Activity() const { return activity_; }
    std::string Where() const;

  private:
    std::string message_;
    std::string activity_;
    std::string file_;
    unsigned line_;
};

}  // namespace platform
