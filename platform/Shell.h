#pragma once

#include <string>

#include "Integer.h"
#include "Object.h"

namespace platform {

// Runs command lines through the shell plug-in bound at start-up.
class Shell : public Object {
  public:
    // Raises a runtime exception when the plug-in was not bound.
    Shell();

    // Runs the command line through /bin/sh; returns when the command has finished, or ends it after 10 s and
    // says so. Its standard error goes on to ours; its standard output is the Result.
    void Execute(const std::string& command);
    void Close();

    const std::string& Result() const { return result_; }
    Integer ExitCode() const { return exitCode_; }

  private:
    std::string result_;
    Integer exitCode_ = 0;
};

}  // namespace platform
