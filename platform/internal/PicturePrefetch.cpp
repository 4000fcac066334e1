#include "PicturePrefetch.h"

#include <QBuffer>
#include <QImageReader>
#include <QThread>

#include "PictureData.h"

namespace platform {

namespace {

std::optional<std::pair<std::filesystem::file_time_type, std::uintmax_t>> Stamp(
    const std::filesystem::path& file) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(file, error);
    if (error) return std::nullopt;
    const auto size = std::filesystem::file_size(file, error);
    if (error) return std::nullopt;
    return std::pair{written, size};
}

}  // namespace

QImage PicturePrefetch::Read(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return QImage();
    QImage image;
    image.load(QString::fromStdString(file.string()), "PNG");
    return image;
}

PicturePrefetch& PicturePrefetch::Shared() {
    static PicturePrefetch prefetch;
    return prefetch;
}

void PicturePrefetch::Start(const std::filesystem::path& folder) {
    if (decoding_.valid() || !decoded_.empty()) return;
    // Qt takes the first thread that asks for its thread data as the main thread: this one, then.
    QThread::currentThread();
    // Qt's plug-in loading registers its logging categories at their first use, and without a lock: the
    // thread's first PNG reader would race the plug-in lookups of start-up here (a torn registry). A reader
    // opened here first registers all that the thread will use.
    QBuffer nothing;
    QImageReader(&nothing, "PNG").canRead();
    decoding_ = std::async(std::launch::async, [folder] {
        Pictures pictures;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().extension() != ".png") continue;
            const auto stamp = Stamp(entry.path());
            if (!stamp) continue;
            pictures[entry.path()] = {stamp->first, stamp->second,
                                      PictureData::InFastFormat(Read(entry.path()))};
        }
        return pictures;
    });
}

void PicturePrefetch::Stop() {
    if (decoding_.valid()) decoding_.wait();
    decoding_ = {};
    decoded_.clear();
}

std::optional<QImage> PicturePrefetch::Take(const std::filesystem::path& file) {
    if (decoding_.valid()) decoded_ = decoding_.get();
    const auto found = decoded_.find(file);
    if (found == decoded_.end()) return std::nullopt;
    Decoded decoded = std::move(found->second);
    decoded_.erase(found);
    const auto stamp = Stamp(file);
    if (!stamp || stamp->first != decoded.written || stamp->second != decoded.size) return std::nullopt;
    return std::move(decoded.image);
}

}  // namespace platform
