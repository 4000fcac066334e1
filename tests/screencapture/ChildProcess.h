#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A program run by a test, with its output captured and every wait bounded.
class ChildProcess {
  public:
    using Environment = std::map<std::string, std::optional<std::string>>;  // nullopt unsets

    struct Result {
        bool exited = false;       // in time
        bool outputEnded = false;  // both pipes reached their end in time: nobody else holds them
        int exitCode = -1;
        std::string out;
        std::string err;
        std::chrono::milliseconds elapsed{0};

        bool finished() const { return exited && outputEnded; }
    };

    // Starts argv[0] (a path) with the test's environment changed by changes; stdin gets input.
    ChildProcess(const std::vector<std::string>& argv, const Environment& changes,
                 const std::string& input = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Waits for the exit and for the end of both pipes; kills the program if that takes too long.
    Result finish(std::chrono::milliseconds timeout);

    // Runs to the end in one go.
    static Result run(const std::vector<std::string>& argv, const Environment& changes,
                      std::chrono::milliseconds timeout);

  private:
    static std::vector<std::string> environmentWith(const Environment& changes);
    bool drain(std::chrono::steady_clock::time_point deadline, Result& result);
    bool reap(std::chrono::steady_clock::time_point deadline, Result& result);
    void kill();

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::chrono::steady_clock::time_point started_;
};
