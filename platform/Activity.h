#pragma once

#include <string>

namespace platform {

// Names what the runtime is doing on the main thread (a start-up step, "MW.Event_Open", "TM1.Action"), so
// that an exception can say where it arose. Activities nest; the innermost one is current.
class Activity {
  public:
    explicit Activity(std::string label);
    ~Activity();
    Activity(const Activity&) = delete;
    Activity& operator=(const Activity&) = delete;

    static std::string Current();

  private:
    std::string label_;
    Activity* outer_;
};

}  // namespace platform
