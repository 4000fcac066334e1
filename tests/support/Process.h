#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    bool timedOut = false;
    std::string out;
    std::string err;
};

// A child process in its own process group, its output captured in files so that it can never block on a
// pipe. Every wait has a deadline; a process still running at the end of its test is killed with its group.
class Process {
  public:
    using Environment = std::map<std::string, std::string>;

    Process(std::vector<std::string> argv, Environment environment = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running();
    // Waits until the process ends or the deadline passes; true when it ended.
    bool WaitFor(std::chrono::milliseconds deadline);
    // Waits up to the deadline, then kills the group; collects the output.
    ProcessResult Finish(std::chrono::milliseconds deadline);
    void Signal(int signal) const;
    std::string OutSoFar() const;
    std::string ErrSoFar() const;

  private:
    void KillGroup();

    pid_t pid_ = -1;
    int status_ = -1;
    bool ended_ = false;
    std::string outPath_;
    std::string errPath_;
};

// Runs a command to its end, within the deadline.
ProcessResult RunCommand(std::vector<std::string> argv, Process::Environment environment = {},
                         std::chrono::milliseconds deadline = std::chrono::seconds(20));

// Polls the condition every few milliseconds until it holds or the deadline passes.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds deadline);

// Whether the process has ended, reaped by its parent or not.
bool Ended(pid_t pid);

std::string ReadFile(const std::string& path);
std::string MakeTempDir(const std::string& prefix);

}  // namespace testsupport

#include <thread>

namespace testsupport {

template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace testsupport
