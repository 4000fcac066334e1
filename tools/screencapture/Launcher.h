#pragma once

#include <chrono>

// The foreground command: starts the background owner and returns once it holds the clipboard.
class Launcher {
  public:
    // Returns the command's exit status; in the background process, that process's.
    static int run();

  private:
    // Long enough for a slow server to hand over a large screen, short enough never to hang a caller.
    static constexpr std::chrono::milliseconds kHandOverTimeout{10000};

    static int fail(const char* message);
};
