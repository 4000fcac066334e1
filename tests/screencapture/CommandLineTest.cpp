/*
 * Feeds argument lists to the command-line parser and checks whether each is accepted and, if so,
 * whether it asks for silence.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CommandLine.h"

namespace {
struct Case {
    std::vector<const char*> args;
    bool accepted;
    bool silent;
};
}  // namespace

TEST(CommandLine, AcceptsClipboardWithOptionalSilenceInAnyGrouping) {
    // Accepted lists contain c at least once and nothing but c and x, in any order or grouping; a
    // repeated c is harmless. Operands, empty arguments and a bare -- are refused.
    const std::vector<Case> cases = {
        {{"-c"}, true, false},       {{"-c", "-x"}, true, true}, {{"-x", "-c"}, true, true},
        {{"-cx"}, true, true},       {{"-xc"}, true, true},      {{"-c", "-c"}, true, false},
        {{}, false, false},          {{"-x"}, false, false},     {{"-q"}, false, false},
        {{"-cq"}, false, false},     {{"-C"}, false, false},     {{"-c", "file"}, false, false},
        {{"-c", "-"}, false, false}, {{"--"}, false, false},     {{"-c", "--"}, false, false},
        {{"-c", ""}, false, false},  {{"c"}, false, false},
    };
    for (const Case& c : cases) {
        // The brackets keep an empty argument visible in a failure message: -c followed by an
        // empty one reads [-c][].
        std::string spelled;
        for (const char* arg : c.args) spelled += std::string("[") + arg + "]";
        SCOPED_TRACE(spelled);
        const auto options = CommandLine::parse(c.args);
        ASSERT_EQ(options.has_value(), c.accepted);
        if (options) {
            EXPECT_EQ(options->silent, c.silent);
        }
    }
}
