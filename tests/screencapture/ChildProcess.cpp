/*
 * Runs a program with its output captured and each wait for it bounded by a deadline. The
 * constructor forks and hands the child three pipes; finish then reads the output, collects the
 * exit status and kills a child that is late. Members set to -1 mark what is already done: a pid
 * that was reaped or a pipe that was closed. The destructor relies on this, so it can follow
 * finish at any stage.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace {
constexpr std::chrono::milliseconds kReapPoll{5};
constexpr size_t kReadBlock = 4096;
constexpr int kExecFailed = 127;

int remainingMs(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Clamped at 0 because poll takes a negative timeout as no limit: a deadline passed 5 ms ago
    // gives 0, not -5.
    return static_cast<int>(std::max<long long>(left.count(), 0));
}
}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& changes,
                           const std::string& input) {
    int out[2], err[2], in[2];
    // Close-on-exec drops the original descriptors in the new program, while the copies made by
    // dup2 stay open. Without it the child would hold the write end of its own stdin and never see
    // it end.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) return;
    // The strings and pointer arrays are built before the fork, so the child needs no allocation,
    // which could deadlock if another thread held the heap lock. The pointers refer into argv and
    // env, which must stay unchanged until execve.
    const std::vector<std::string> env = environmentWith(changes);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);

    started_ = std::chrono::steady_clock::now();
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        execve(args[0], args.data(), envp.data());
        // Reached only if execve fails. _exit skips the exit handlers and stdio buffers inherited
        // from the test, which would otherwise run or be flushed twice.
        _exit(kExecFailed);
    }
    // While the parent kept a write end open, reading that pipe would never report its end.
    close(out[1]);
    close(err[1]);
    close(in[0]);
    outFd_ = out[0];
    errFd_ = err[0];
    // Small inputs only: the pipe buffer takes them without blocking.
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
    }
    // Closing the write end is what lets the child see the end of its input.
    close(in[1]);
}

ChildProcess::~ChildProcess() {
    kill();
    if (outFd_ >= 0) close(outFd_);
    if (errFd_ >= 0) close(errFd_);
}

// Output is drained before the exit is awaited, because a child facing a full pipe blocks and
// would never exit. Both steps share one deadline, and reap still tries once when draining has
// used it up.
ChildProcess::Result ChildProcess::finish(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    Result result;
    result.outputEnded = drain(deadline, result);
    result.exited = reap(deadline, result);
    result.elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    if (!result.exited) kill();
    return result;
}

ChildProcess::Result ChildProcess::run(const std::vector<std::string>& argv, const Environment& changes,
                                       std::chrono::milliseconds timeout) {
    ChildProcess child(argv, changes);
    return child.finish(timeout);
}

// Reads both pipes until they end or the deadline passes.
bool ChildProcess::drain(std::chrono::steady_clock::time_point deadline, Result& result) {
    while (outFd_ >= 0 || errFd_ >= 0) {
        // poll ignores an entry whose descriptor is -1, so a pipe that has ended can stay in the
        // array while the other is read.
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        const int ready = poll(fds, 2, remainingMs(deadline));
        if (ready == 0) return false;
        if (ready < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up counts too, not just data: the read below then returns 0 and closes the
            // pipe.
            if (!fds[i].revents) continue;
            // A reference to the member, so that setting it to -1 below ends the outer loop once
            // both pipes are done.
            int& fd = i == 0 ? outFd_ : errFd_;
            std::string& sink = i == 0 ? result.out : result.err;
            char block[kReadBlock];
            const ssize_t got = read(fd, block, sizeof block);
            if (got > 0) {
                sink.append(block, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fd);
                fd = -1;
            }
        }
    }
    return true;
}

bool ChildProcess::reap(std::chrono::steady_clock::time_point deadline, Result& result) {
    while (pid_ > 0) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // A death by signal follows the shell's convention: SIGKILL, number 9, gives 137.
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            // Forgetting the pid here keeps kill from signalling a number that the system may have
            // given to another process.
            pid_ = -1;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kReapPoll);
    }
    return true;
}

void ChildProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    // Collects the killed child so that no zombie is left.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// Inherited entries named in changes are dropped first, then those with a value are added. With
// A=1 and B=2 inherited, setting A to 3 and B to nullopt leaves just A=3, with no duplicate names.
std::vector<std::string> ChildProcess::environmentWith(const Environment& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!changes.contains(name)) env.push_back(entry);
    }
    for (const auto& [name, value] : changes) {
        if (value) env.push_back(name + "=" + *value);
    }
    return env;
}
