#include "ChangeLog.h"

#include <atomic>

namespace platform {

namespace {

// A reader a few frames behind still gets the exact region; one further behind redraws everything.
constexpr std::size_t kKeptVersions = 32;

std::uint64_t NextId() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

}  // namespace

ChangeLog::ChangeLog() : id_(NextId()) {}

void ChangeLog::Add(const QRegion& pixels) {
    if (pixels.isEmpty()) return;
    entries_.push_back({++version_, pixels});
    if (entries_.size() > kKeptVersions) {
        forgottenUpTo_ = entries_.front().version;
        entries_.pop_front();
    }
}

QRegion ChangeLog::Since(std::uint64_t version, const QRect& everything) const {
    if (version < forgottenUpTo_) return everything;
    QRegion changed;
    for (const Entry& entry : entries_) {
        if (entry.version > version) changed += entry.pixels;
    }
    return changed;
}

}  // namespace platform
