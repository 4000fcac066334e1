#pragma once

#include <map>
#include <string>

namespace platform {

class RuntimeException;

// Writes one line on stderr for an exception that no handler caught. A repeat of the same exception from the
// same place is counted instead, and the counts are told once when the run ends.
class UnhandledReporter {
  public:
    static UnhandledReporter& Shared();

    void Report(const RuntimeException& exception);
    void Report(const std::string& className, const std::string& message, const std::string& where);
    void TellRepeats();
    void Clear() { seen_.clear(); }

  private:
    std::map<std::string, int> seen_;
};

}  // namespace platform
