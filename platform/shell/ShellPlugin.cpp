#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ShellEntryPoints.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollMilliseconds = 20;

// One of the command's pipes, read without blocking: its standard output is kept for the result, its
// standard error passed on to ours.
class Stream {
  public:
    Stream(int fd, bool passOn) : fd_(fd), passOn_(passOn) { fcntl(fd_, F_SETFL, O_NONBLOCK); }
    ~Stream() { close(fd_); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // What poll watches: nothing once the pipe has ended.
    int Watched() const { return open_ ? fd_ : -1; }
    const std::string& Kept() const { return kept_; }

    // One read of what the pipe holds now, so that a command that writes without end cannot hold the wait;
    // the bytes read, 0 at the pipe's end, -1 when it holds nothing now.
    ssize_t Take() {
        char buffer[65536];
        ssize_t count;
        do {
            count = read(fd_, buffer, sizeof buffer);
        } while (count < 0 && errno == EINTR);
        if (count == 0) open_ = false;
        if (count > 0) Use(buffer, static_cast<std::size_t>(count));
        return count;
    }

    // What the pipe held when the shell ended, and no more: a background process may write on into it.
    void Drain() {
        for (ssize_t left = fcntl(fd_, F_GETPIPE_SZ); open_ && left > 0;) {
            const ssize_t count = Take();
            if (count <= 0) break;
            left -= count;
        }
    }

  private:
    void Use(const char* bytes, std::size_t count) {
        if (!passOn_) {
            kept_.append(bytes, count);
            return;
        }
        while (count > 0) {
            const ssize_t written = write(STDERR_FILENO, bytes, count);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return;
            bytes += written;
            count -= static_cast<std::size_t>(written);
        }
    }

    int fd_;
    bool passOn_;
    bool open_ = true;
    std::string kept_;
};

// The shell leads a process group of its own, so that its children can be ended with it.
pid_t Spawn(const char* command, int outputFd, int errorFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(command),
                          nullptr};
    pid_t pid = -1;
    int failed = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

bool Exited(pid_t pid, int* status, int options) {
    pid_t done;
    do {
        done = waitpid(pid, status, options);
    } while (done < 0 && errno == EINTR);
    return done == pid || done < 0;
}

int MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A command may leave a background process holding its pipes open (a clipboard server does), so the wait
// ends when the shell exits, not at the pipes' end. A process descriptor wakes the wait at the exit itself;
// without one (an old kernel) the exit is polled for. Past the deadline the shell's group is killed. Returns
// whether the shell exited by itself.
bool WaitForExit(pid_t pid, Clock::time_point deadline, Stream& output, Stream& error, int* status) {
    const int exitFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    bool exited = false;
    bool reaped = false;
    for (int left; !exited && (left = MillisecondsUntil(deadline)) > 0;) {
        pollfd watch[3] = {{exitFd, POLLIN, 0}, {output.Watched(), POLLIN, 0}, {error.Watched(), POLLIN, 0}};
        poll(watch, 3, exitFd < 0 ? std::min(left, kPollMilliseconds) : left);
        if (watch[1].revents != 0) output.Take();
        if (watch[2].revents != 0) error.Take();
        exited = exitFd >= 0 ? watch[0].revents != 0 : (reaped = Exited(pid, status, WNOHANG));
    }
    if (!exited) kill(-pid, SIGKILL);
    if (!reaped) Exited(pid, status, 0);
    if (exitFd >= 0) close(exitFd);
    output.Drain();
    error.Drain();
    return exited;
}

}  // namespace

extern "C" int ShellPlugin_Execute(const char* command, int boundMilliseconds, char** output, int* exitCode) {
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return kShellNotStarted;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return kShellNotStarted;
    }
    const pid_t pid = Spawn(command, out[1], err[1]);
    close(out[1]);
    close(err[1]);
    Stream kept(out[0], false);
    Stream passed(err[0], true);
    if (pid < 0) return kShellNotStarted;
    int status = 0;
    const bool exited =
        WaitForExit(pid, Clock::now() + std::chrono::milliseconds(boundMilliseconds), kept, passed, &status);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    *output = strdup(kept.Kept().c_str());
    return exited ? kShellExited : kShellEndedAtBound;
}

extern "C" void ShellPlugin_Free(char* output) { std::free(output); }
