#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ShellEntryPoints.h"

extern char** environ;

namespace {

constexpr int kPollMilliseconds = 20;

bool ReadAvailable(int fd, std::string& output) {
    char buffer[4096];
    for (;;) {
        ssize_t count = read(fd, buffer, sizeof buffer);
        if (count > 0) {
            output.append(buffer, static_cast<std::size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        return count != 0;  // false at end of file
    }
}

pid_t Spawn(const char* command, int outputFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(command),
                          nullptr};
    pid_t pid = -1;
    int failed = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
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

// A command may leave a background process holding the output pipe open (a clipboard server does), so the
// wait ends when the shell exits, not at the pipe's end. A process descriptor wakes the wait at the exit
// itself; without one (an old kernel) the exit is polled for.
int CollectUntilExit(pid_t pid, int readFd, std::string& output) {
    const int exitFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    int status = 0;
    bool open = true;
    for (;;) {
        pollfd watch[2] = {{exitFd, POLLIN, 0}, {open ? readFd : -1, POLLIN, 0}};
        const int ready = poll(watch, 2, exitFd < 0 ? kPollMilliseconds : -1);
        if (ready < 0 && errno != EINTR) break;
        if (watch[1].revents != 0) open = ReadAvailable(readFd, output);
        if (exitFd >= 0 ? watch[0].revents != 0 : Exited(pid, &status, WNOHANG)) break;
    }
    if (exitFd >= 0) {
        Exited(pid, &status, 0);
        close(exitFd);
    }
    if (open) ReadAvailable(readFd, output);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

extern "C" int ShellPlugin_Execute(const char* command, char** output, int* exitCode) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    pid_t pid = Spawn(command, fds[1]);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::string collected;
    *exitCode = CollectUntilExit(pid, fds[0], collected);
    close(fds[0]);
    *output = strdup(collected.c_str());
    return 0;
}

extern "C" void ShellPlugin_Free(char* output) { std::free(output); }
