/*
 * Runs child processes with captured output and reads facts about processes from /proc. The
 * constructor forks a child into its own group and starts a thread that drains its stdout and
 * stderr into buffers under the mutex. Finish waits first for the exit, then for that thread to
 * report the end of both pipes. The exit state has no lock, so the waiting methods belong on one
 * thread. The destructor kills the group before it reaps the child, and joins the reader before it
 * closes the descriptors the reader polls.
 */
#include "Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testsupport {

namespace {

std::vector<std::string> MergedEnvironment(const Process::Environment& overrides) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        std::string text(*entry);
        auto equals = text.find('=');
        // Splits at the first equals sign, as a value may contain more of them.
        if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : overrides) {
        if (value) {
            merged[name] = *value;
        } else {
            merged.erase(name);
        }
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : merged) entries.push_back(name + "=" + value);
    return entries;
}

// The pointers lead into the strings, which must stay alive and unchanged until the exec. The null
// at the end is how execve finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// stdin for the child: the input in an anonymous file, read from its start.
int InputFile(const std::string& input) {
    // Unlike a pipe, the file takes the whole input before there is a child to read it.
    const int fd = memfd_create("input", MFD_CLOEXEC);
    if (fd < 0 || write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        throw std::runtime_error("cannot hold the input");
    }
    // The child's stdin shares this offset, so without the rewind it would start at the end and
    // read nothing.
    lseek(fd, 0, SEEK_SET);
    return fd;
}

}  // namespace

// A file that cannot be opened gives an empty string, which Ended takes as a process that is gone.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Ended(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name stands in parentheses and may contain some itself, so the last one closes
    // it: in "42 (a) b) Z 1" the state Z is two characters further on.
    const std::size_t state = stat.rfind(')');
    return state == std::string::npos || stat.compare(state + 2, 1, "Z") == 0;
}

std::string MakeTempDir(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    chmod(pattern.c_str(), 0700);
    return pattern;
}

Process::Process(std::vector<std::string> argv, Environment environment, const std::string& input) {
    const int in = InputFile(input);
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || pipe2(wake_, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Prepared before the fork, because another thread may hold the allocator's lock at that
    // moment and the child could then hang on allocating.
    std::vector<std::string> env = MergedEnvironment(environment);
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> envPointers = Pointers(env);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        setpgid(0, 0);
        dup2(in, 0);  // dup2 clears close-on-exec on the copy
        dup2(out[1], 1);
        dup2(err[1], 2);
        execve(argvPointers[0], argvPointers.data(), envPointers.data());
        // Reached only when execve failed. A bare name is then looked up in the PATH of the test
        // itself, not in that of the new environment.
        if (argv[0].find('/') == std::string::npos) {
            execvpe(argvPointers[0], argvPointers.data(), envPointers.data());
        }
        _exit(127);
    }
    // Both sides set the group, so it exists whichever of them runs first, and KillGroup can reach
    // it from here on.
    setpgid(pid_, pid_);
    // The pipes end only when no write end is left open, ours included.
    for (const int fd : {in, out[1], err[1]}) close(fd);
    outFd_ = out[0];
    errFd_ = err[0];
    reader_ = std::thread([this] { Drain(); });
}

Process::~Process() {
    KillGroup();
    // Running leaves the zombie in place, so it is reaped here, after the last signal to the
    // group.
    if (WaitFor(std::chrono::seconds(2))) waitpid(pid_, nullptr, 0);
    const char stop = 0;
    [[maybe_unused]] const ssize_t woken = write(wake_[1], &stop, 1);
    reader_.join();
    for (const int fd : {outFd_, errFd_, wake_[0], wake_[1]}) close(fd);
}

// Reads both pipes into the buffers until each has ended or the object goes.
void Process::Drain() {
    pollfd fds[3] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    int openPipes = 2;
    while (openPipes > 0 && !fds[2].revents) {
        if (poll(fds, 3, -1) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (!fds[i].revents) continue;
            char block[65536];
            const ssize_t got = read(fds[i].fd, block, sizeof block);
            if (got > 0) {
                std::lock_guard lock(mutex_);
                (i == 0 ? out_ : err_).append(block, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                fds[i].fd = -1;  // poll passes over it from now on
                --openPipes;
            }
        }
    }
    std::lock_guard lock(mutex_);
    // Stays false when the loop was left with a pipe still open, by the wake-up or a failed poll.
    outputEnded_ = openPipes == 0;
    outputChanged_.notify_all();
}

// An ended process is left a zombie until the object goes: while it is, no other process can take its
// number, so killing its group never reaches a stranger.
bool Process::Running() {
    if (ended_) return false;
    siginfo_t info{};
    // With WNOHANG, waitid also returns 0 when nothing has ended; si_pid then stays 0, which the
    // comparison catches. WNOWAIT keeps the zombie.
    if (waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_) {
        ended_ = true;
        // An exit with 3 gives 3, and an end by SIGKILL (9) gives 137.
        status_ = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
    }
    return !ended_;
}

bool Process::WaitFor(std::chrono::milliseconds deadline) {
    return WaitUntil([this] { return !Running(); }, deadline);
}

void Process::Signal(int signal) const {
    if (!ended_) kill(pid_, signal);
}

void Process::KillGroup() {
    // A negative number addresses the whole group. The check matters because 0 would mean the
    // test's own group.
    if (pid_ > 0) kill(-pid_, SIGKILL);
}

void Process::Stop(std::chrono::milliseconds grace) {
    Signal(SIGTERM);
    WaitFor(grace);
    // The group is killed even when the process ended in time, so children it left behind go too.
    KillGroup();
    WaitFor(std::chrono::seconds(2));
}

ProcessResult Process::Finish(std::chrono::milliseconds deadline) {
    // Taken before the first wait, so that the exit and the end of the output share one deadline.
    // If it has already passed, the wait below still tests its condition once.
    const auto end = std::chrono::steady_clock::now() + deadline;
    ProcessResult result;
    if (!WaitFor(deadline)) {
        result.timedOut = true;
        KillGroup();
        WaitFor(std::chrono::seconds(2));
    }
    // Still -1 if the process was not seen to end even after the kill.
    result.status = status_;
    std::unique_lock lock(mutex_);
    result.outputEnded = outputChanged_.wait_until(lock, end, [this] { return outputEnded_; });
    result.out = out_;
    result.err = err_;
    return result;
}

std::string Process::OutSoFar() const {
    std::lock_guard lock(mutex_);
    return out_;
}

std::string Process::ErrSoFar() const {
    std::lock_guard lock(mutex_);
    return err_;
}

std::vector<pid_t> AllProcesses() {
    std::vector<pid_t> pids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // /proc has other entries too; only names made of digits are processes.
        if (name.find_first_not_of("0123456789") == std::string::npos) pids.push_back(std::stoi(name));
    }
    return pids;
}

bool WaitUntilGone(pid_t pid, std::chrono::milliseconds deadline) {
    return WaitUntil([&] { return Ended(pid); }, deadline);
}

std::chrono::duration<double> ProcessorTime(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    // The text after the name starts with field 3, so skipping 11 fields leads to 14 and 15, the
    // user and system ticks. At 100 ticks a second, 150 and 50 make 2 seconds.
    for (int skipped = 3; skipped < 14; ++skipped) fields >> field;
    long userTicks = 0;
    long systemTicks = 0;
    fields >> userTicks >> systemTicks;
    return std::chrono::duration<double>(static_cast<double>(userTicks + systemTicks) / sysconf(_SC_CLK_TCK));
}

ProcessResult RunCommand(std::vector<std::string> argv, Process::Environment environment,
                         std::chrono::milliseconds deadline) {
    Process process(std::move(argv), std::move(environment));
    return process.Finish(deadline);
}

}  // namespace testsupport
