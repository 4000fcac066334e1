/*
 * Prints the usage text to stderr and exits with 2 when the arguments do not parse; otherwise the
 * exit code is Launcher::run's result.
 */
#include <cstdio>
#include <span>

#include "CommandLine.h"
#include "Launcher.h"

namespace {
constexpr int kUsageExit = 2;
}

int main(int argc, char** argv) {
    const std::span<const char* const> args(argv + 1, static_cast<size_t>(argc > 0 ? argc - 1 : 0));
    if (!CommandLine::parse(args)) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(CommandLine::kUsage.size()),
                     CommandLine::kUsage.data());
        return kUsageExit;
    }
    return Launcher::run();
}
