#pragma once

#include <optional>
#include <span>
#include <string_view>

// Parses the tool's arguments (argv without the program name).
class CommandLine {
  public:
    struct Options {
        bool toClipboard = false;
        bool silent = false;
    };

    static constexpr std::string_view kUsage = "usage: screencapture -c [-x]";

    // Empty for any use other than -c with an optional -x, in any order or grouping.
    static std::optional<Options> parse(std::span<const char* const> args);

  private:
    static bool applyFlag(char flag, Options& options);
};
