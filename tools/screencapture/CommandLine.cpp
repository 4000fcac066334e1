/*
 * Reads each argument as a dash followed by one or more flag letters and applies the letters one
 * by one to a fresh Options, giving up at the first letter or argument it does not know.
 */
#include "CommandLine.h"

std::optional<CommandLine::Options> CommandLine::parse(std::span<const char* const> args) {
    Options options;
    for (std::string_view arg : args) {
        // A lone "-" is refused as well, because it carries no flag.
        if (arg.size() < 2 || arg.front() != '-') return std::nullopt;
        for (char flag : arg.substr(1)) {
            if (!applyFlag(flag, options)) return std::nullopt;
        }
    }
    if (!options.toClipboard) return std::nullopt;
    return options;
}

bool CommandLine::applyFlag(char flag, Options& options) {
    switch (flag) {
        case 'c':
            options.toClipboard = true;
            return true;
        case 'x':
            // We never make a sound, so silence needs no action.
            options.silent = true;
            return true;
        default:
            return false;
    }
}
