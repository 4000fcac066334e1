#pragma once

#include <cstdint>
#include <vector>

#include "ScreenGrabber.h"

class StatusChannel;

// The background process's whole life: copy the primary screen, take the clipboard, tell the
// foreground, then encode the PNG and serve it until the clipboard passes to someone else.
class CaptureSession {
  public:
    explicit CaptureSession(StatusChannel& status) : status_(status) {}

    // Returns the process's exit status.
    int run();

  private:
    void capture();
    static std::vector<uint8_t> encode(const ScreenGrabber::Image& image, double scale);

    StatusChannel& status_;
};
