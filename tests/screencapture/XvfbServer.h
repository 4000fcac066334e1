#pragma once

#include <sys/types.h>

#include <string>

// A private Xvfb on a display number it picks itself, stopped when the object goes.
class XvfbServer {
  public:
    // Throws std::runtime_error if the server does not come up in time. depth 8 gives a palette screen.
    XvfbServer(int width, int height, int depth = 24);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& display() const { return display_; }

    // Ends the server now, as when a session closes.
    void stop();

  private:
    pid_t pid_ = -1;
    std::string display_;
};
