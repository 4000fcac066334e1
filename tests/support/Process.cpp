#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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
        if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : overrides) {
        if (value.empty()) {
            merged.erase(name);
        } else {
            merged[name] = value;
        }
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : merged) entries.push_back(name + "=" + value);
    return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Ended(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t state = stat.rfind(')');
    return state == std::string::npos || stat.compare(state + 2, 1, "Z") == 0;
}

std::string MakeTempDir(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    chmod(pattern.c_str(), 0700);
    return pattern;
}

// An empty value in the environment removes that variable.
Process::Process(std::vector<std::string> argv, Environment environment) {
    const std::string dir = MakeTempDir("proc");
    outPath_ = dir + "/out";
    errPath_ = dir + "/err";
    std::vector<std::string> env = MergedEnvironment(environment);
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> envPointers = Pointers(env);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        setpgid(0, 0);
        int in = open("/dev/null", O_RDONLY);
        int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execve(argvPointers[0], argvPointers.data(), envPointers.data());
        if (argv[0].find('/') == std::string::npos) {
            execvpe(argvPointers[0], argvPointers.data(), envPointers.data());
        }
        _exit(127);
    }
    setpgid(pid_, pid_);
}

Process::~Process() {
    KillGroup();
    if (!ended_) WaitFor(std::chrono::seconds(2));
}

bool Process::Running() {
    if (ended_) return false;
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
        ended_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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
    if (pid_ > 0) kill(-pid_, SIGKILL);
}

ProcessResult Process::Finish(std::chrono::milliseconds deadline) {
    ProcessResult result;
    if (!WaitFor(deadline)) {
        result.timedOut = true;
        KillGroup();
        WaitFor(std::chrono::seconds(2));
    }
    result.status = status_;
    result.out = ReadFile(outPath_);
    result.err = ReadFile(errPath_);
    return result;
}

std::string Process::OutSoFar() const { return ReadFile(outPath_); }

std::string Process::ErrSoFar() const { return ReadFile(errPath_); }

ProcessResult RunCommand(std::vector<std::string> argv, Process::Environment environment,
                         std::chrono::milliseconds deadline) {
    Process process(std::move(argv), std::move(environment));
    return process.Finish(deadline);
}

}  // namespace testsupport
