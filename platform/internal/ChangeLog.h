#pragma once

#include <QRegion>
#include <cstdint>
#include <deque>

namespace platform {

// Where a picture's pixels changed, version by version, so that whoever reads them (a picture drawn from it,
// a window showing it) redoes only what changed since it last looked. No two logs of a run share an id.
class ChangeLog {
  public:
    ChangeLog();

    std::uint64_t Id() const { return id_; }
    std::uint64_t Version() const { return version_; }

    // A new version, changed in these pixels; nothing when they are none.
    void Add(const QRegion& pixels);
    // What changed after that version: all of everything when the log no longer reaches back so far.
    QRegion Since(std::uint64_t version, const QRect& everything) const;

  private:
    struct Entry {
        std::uint64_t version;
        QRegion pixels;
    };

    std::uint64_t id_;
    std::uint64_t version_ = 0;
    std::uint64_t forgottenUpTo_ = 0;
    std::deque<Entry> entries_;
};

}  // namespace platform
