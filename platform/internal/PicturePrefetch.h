#pragma once

#include <QImage>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <string>

namespace platform {

// The bundle's pictures, decoded on a thread of their own from the start of the run, while start-up waits for
// the screen capture. A picture asked for is taken from there when its file is still the one decoded.
class PicturePrefetch {
  public:
    static PicturePrefetch& Shared();

    // The file's picture read now: a null image when it does not decode or is not a regular file, whose open
    // could block the run for good (a FIFO).
    static QImage Read(const std::filesystem::path& file);

    void Start(const std::filesystem::path& folder);
    // What the file decoded to (a null image when it did not decode), waited for if need be; nothing when
    // it was not prefetched or has changed since.
    std::optional<QImage> Take(const std::filesystem::path& file);
    // Waits for the thread and drops what it decoded: before the runtime ends, while Qt is still whole.
    void Stop();

  private:
    struct Decoded {
        std::filesystem::file_time_type written;
        std::uintmax_t size;
        QImage image;
    };
    using Pictures = std::map<std::filesystem::path, Decoded>;

    std::future<Pictures> decoding_;
    Pictures decoded_;
};

}  // namespace platform
