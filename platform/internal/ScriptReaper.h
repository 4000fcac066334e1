#pragma once

#include <sys/types.h>

#include <functional>
#include <mutex>
#include <set>

namespace platform {

// The scripts that run on beside the program: a thread of its own waits for each, so that none is left a
// zombie. A script's id stays taken until it is reaped, so a signal sent under the lock reaches that script.
class ScriptReaper {
  public:
    static ScriptReaper& Shared();

    void Watch(pid_t pid);
    std::size_t Running();
    // Calls the action for each script still running, while none can be reaped.
    void ForEachRunning(const std::function<void(pid_t)>& action);

  private:
    void Reap(pid_t pid);

    std::mutex mutex_;
    std::set<pid_t> running_;
};

}  // namespace platform
