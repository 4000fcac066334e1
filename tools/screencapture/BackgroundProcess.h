#pragma once

#include <sys/types.h>

// Starts the process that outlives the command. The child gets its own session, /dev/null for its
// standard streams and no inherited descriptor but keepFd, so that nobody waiting on the command's
// output or process group waits on it.
class BackgroundProcess {
  public:
    // Like fork(): the child's pid in the parent, 0 in the (detached) child, -1 on failure.
    static pid_t start(int keepFd);

    // Makes sure a child that reported failure (or never reported) is gone and reaped.
    static void discard(pid_t pid);

  private:
    static void detach(int keepFd);
    static void closeInheritedFds(int keepFd);
};
