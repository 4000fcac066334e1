/*
 * Tracks child processes and reaps each on a detached thread: Watch records the id, then Reap
 * waits for the exit and collects the child under the mutex that the other methods take too.
 */
#include "ScriptReaper.h"

#include <sys/wait.h>

#include <cerrno>
#include <thread>

namespace platform {

ScriptReaper& ScriptReaper::Shared() {
    // Never destroyed: a reaping thread may still wake while the process exits.
    static auto* reaper = new ScriptReaper;
    return *reaper;
}

void ScriptReaper::Watch(pid_t pid) {
    {
        // Recorded before the thread starts, or a quick exit could erase the id before its
        // insertion.
        std::lock_guard lock(mutex_);
        running_.insert(pid);
    }
    std::thread([this, pid] { Reap(pid); }).detach();
}

void ScriptReaper::Reap(pid_t pid) {
    siginfo_t info{};
    // WNOWAIT leaves the exited child unreaped, so its id cannot be reused before the lock is
    // held.
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    std::lock_guard lock(mutex_);
    running_.erase(pid);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

std::size_t ScriptReaper::Running() {
    std::lock_guard lock(mutex_);
    return running_.size();
}

void ScriptReaper::ForEachRunning(const std::function<void(pid_t)>& action) {
    std::lock_guard lock(mutex_);
    for (pid_t pid : running_) action(pid);
}

}  // namespace platform
