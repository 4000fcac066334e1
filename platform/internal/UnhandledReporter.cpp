/*
 * Prints each distinct exception to stderr at once and counts its repeats in seen_, keyed by the
 * full text, until TellRepeats prints the totals and empties the map.
 */
#include "UnhandledReporter.h"

#include <cstdio>

#include "../Runtime.h"
#include "../RuntimeException.h"

namespace platform {

UnhandledReporter& UnhandledReporter::Shared() {
    static UnhandledReporter reporter;
    return reporter;
}

void UnhandledReporter::Report(const RuntimeException& exception) {
    Report(exception.ClassName(), exception.Message(), exception.Where());
}

void UnhandledReporter::Report(const std::string& className, const std::string& message,
                               const std::string& where) {
    std::string line = className + " in " + where + ": " + message;
    // The post-increment gives the old count: 0 on the first report, which prints, then 1, 2 and
    // so on, which only count.
    if (seen_[line]++ > 0) return;
    std::fprintf(stderr, "%s: unhandled %s\n", _ProgramName().c_str(), line.c_str());
    std::fflush(stderr);
}

void UnhandledReporter::TellRepeats() {
    for (const auto& [line, count] : seen_) {
        // The count includes the first report, so three reports show as "(3 times)".
        if (count > 1)
            std::fprintf(stderr, "%s: unhandled %s (%d times)\n", _ProgramName().c_str(), line.c_str(),
                         count);
    }
    seen_.clear();
}

}  // namespace platform
