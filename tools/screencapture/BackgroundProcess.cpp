/*
 * Forks a child, cuts it loose from the caller's session, streams and descriptors, and can kill
 * and reap it again.
 */
#include "BackgroundProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <initializer_list>

namespace {
constexpr int kFirstInheritedFd = STDERR_FILENO + 1;
}

pid_t BackgroundProcess::start(int keepFd) {
    const pid_t pid = fork();
    if (pid == 0) detach(keepFd);
    return pid;
}

void BackgroundProcess::discard(pid_t pid) {
    // kill() takes 0 and negative numbers for process groups, so a failed fork's -1 must not reach
    // it.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void BackgroundProcess::detach(int keepFd) {
    setsid();
    signal(SIGHUP, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    if (chdir("/") != 0) {
        // Staying in the caller's directory only keeps it busy; not worth failing for.
    }
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(devNull, fd);
        // If the caller had a standard stream closed, devNull may itself be one of the three and
        // must stay open.
        if (devNull > STDERR_FILENO) close(devNull);
    }
    closeInheritedFds(keepFd);
}

void BackgroundProcess::closeInheritedFds(int keepFd) {
    // With keepFd 5, 3 to 4 and then 6 upwards are closed; below 3, everything from 3 up goes.
    if (keepFd < kFirstInheritedFd) {
        close_range(kFirstInheritedFd, UINT_MAX, 0);
        return;
    }
    if (keepFd > kFirstInheritedFd) close_range(kFirstInheritedFd, keepFd - 1, 0);
    close_range(keepFd + 1, UINT_MAX, 0);
}
