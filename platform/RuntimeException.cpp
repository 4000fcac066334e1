/*
 * Records the place of an exception while it is constructed, because the activity may have ended
 * by the time it is caught.
 */
#include "RuntimeException.h"

#include <filesystem>

#include "Activity.h"

namespace platform {

RuntimeException::RuntimeException(const std::string& message, std::source_location where)
    : std::runtime_error(message),
      message_(message),
      activity_(Activity::Current()),
      file_(std::filesystem::path(where.file_name()).filename().string()),
      line_(where.line()) {}

std::string RuntimeException::Where() const {
    std::string at = file_ + ":" + std::to_string(line_);
    // During "Opening" this gives "Opening (Main.cpp:12)", otherwise "Main.cpp:12".
    return activity_.empty() ? at : activity_ + " (" + at + ")";
}

}  // namespace platform
