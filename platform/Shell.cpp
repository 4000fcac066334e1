/*
 * Passes a command line to the functions of the bound plug-in and keeps what comes back in result_
 * and exitCode_. The constructor throws while nothing is bound, so Execute calls through the
 * binding without testing it again.
 */
#include "Shell.h"

#include <cstdio>

#include "Runtime.h"
#include "RuntimeException.h"
#include "internal/ShellPluginBinding.h"

namespace platform {

namespace {

// A command that never returns must not hold the program for ever.
constexpr int kBoundSeconds = 10;
constexpr int kMillisecondsPerSecond = 1000;

}  // namespace

Shell::Shell() {
    if (!ShellPluginBinding::Shared().Bound()) throw RuntimeException("the shell plug-in is not loaded");
}

void Shell::Execute(const std::string& command) {
    const ShellPluginBinding& plugin = ShellPluginBinding::Shared();
    char* output = nullptr;
    int exitCode = 0;
    const int outcome =
        plugin.execute(command.c_str(), kBoundSeconds * kMillisecondsPerSecond, &output, &exitCode);
    // Without a started command there is no result to keep: the old text goes, and -1 takes the
    // place of an exit code.
    if (outcome == kShellNotStarted) {
        result_.clear();
        exitCode_ = -1;
        return;
    }
    if (outcome == kShellEndedAtBound) {
        std::fprintf(stderr, "%s: \"%s\" was still running after %d s and has been ended\n",
                     _ProgramName().c_str(), command.c_str(), kBoundSeconds);
        std::fflush(stderr);
    }
    // Copied before the plug-in's own free releases the buffer.
    result_ = output ? output : "";
    plugin.free(output);
    exitCode_ = exitCode;
}

void Shell::Close() {}

}  // namespace platform
