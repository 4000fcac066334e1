#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    bool timedOut = false;
    bool outputEnded = false;  // no process still held its output: no background child kept it
    std::string out;
    std::string err;

    // Ended in time and let go of its output, as a caller reading its pipes needs.
    bool Finished() const { return !timedOut && outputEnded; }
};

// A child process in its own process group. A thread of ours reads its output pipes as they fill, so that it
// never blocks on them, and sees when they end: when it and every child it left behind have let go of them.
// Every wait has a deadline; a process still running at the end of its test is killed with its group.
class Process {
  public:
    // Changes to the test's own environment: a value sets a variable, nullopt unsets it.
    using Environment = std::map<std::string, std::optional<std::string>>;

    Process(std::vector<std::string> argv, Environment environment = {}, const std::string& input = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running();
    // Waits until the process ends or the deadline passes; true when it ended.
    bool WaitFor(std::chrono::milliseconds deadline);
    // Waits up to the deadline for the end of the process and of its output, killing the group if the process
    // has not ended by then; collects the output.
    ProcessResult Finish(std::chrono::milliseconds deadline);
    // Asks it to end (SIGTERM); kills the group if it has not ended within the grace.
    void Stop(std::chrono::milliseconds grace);
    void Signal(int signal) const;
    std::string OutSoFar() const;
    std::string ErrSoFar() const;

  private:
    void KillGroup();
    void Drain();

    pid_t pid_ = -1;
    int status_ = -1;
    bool ended_ = false;
    int outFd_ = -1;
    int errFd_ = -1;
    int wake_[2] = {-1, -1};  // tells the reader that the object goes
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable outputChanged_;
    std::string out_;
    std::string err_;
    bool outputEnded_ = false;
};

// Runs a command to its end, within the deadline.
ProcessResult RunCommand(std::vector<std::string> argv, Process::Environment environment = {},
                         std::chrono::milliseconds deadline = std::chrono::seconds(20));

// Polls the condition every few milliseconds until it holds or the deadline passes.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Every process on the machine, by its number.
std::vector<pid_t> AllProcesses();
// Whether the process, ours or not, is gone or a zombie: then it serves nothing and holds nothing.
bool Ended(pid_t pid);
// Waits until the process has ended.
bool WaitUntilGone(pid_t pid, std::chrono::milliseconds deadline);
// The processor time, user and system, that the process has used so far.
std::chrono::duration<double> ProcessorTime(pid_t pid);

std::string ReadFile(const std::string& path);
std::string MakeTempDir(const std::string& prefix);

}  // namespace testsupport
