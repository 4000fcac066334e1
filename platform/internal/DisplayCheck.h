#pragma once

#include <memory>

namespace platform {

// Qt aborts the process when it finds no display. Checking first lets start-up fail with one clear line
// instead. Raises a runtime exception when the platform Qt will use is the X11 one and its display cannot be
// opened. The check's connection stays open while the result lives: an X server resets when its last client
// leaves, and the check must not be that client before Qt has connected.
class DisplayCheck {
  public:
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

  private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

}  // namespace platform
