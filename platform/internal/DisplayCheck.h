#pragma once

#include <memory>
#include <string>

namespace platform {

// Qt aborts the process when its platform plug-in is missing or finds no display. Checking first lets
// start-up fail with one clear line instead. Raises a runtime exception when none of the platforms that Qt
// will try has a plug-in, or when the one it tries first is X11 and the display or its screen cannot be
// opened. The check's connection stays open while the result lives: an X server resets when its last client
// leaves, and the check must not be that client before Qt has connected.
class DisplayCheck {
  public:
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    // The platform that Qt will try first, as its plug-in names it ("xcb", "offscreen" ...).
    const std::string& Platform() const { return platform_; }
    // The socket of the check's own connection to the X server, or -1 when Qt will not use X11.
    int Socket() const;

  private:
    void CheckX11Display();

    struct Connection;
    std::string platform_;
    std::unique_ptr<Connection> connection_;
};

}  // namespace platform
