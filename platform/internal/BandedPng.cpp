/*
 * Turns a banded PNG held in memory into an RGB32 image, spreading the inflating over several
 * threads. Read first walks the chunks and accepts or refuses the layout as a whole, so nothing
 * large is allocated for a PNG it refuses. The calling thread and its helpers then take band
 * numbers from a shared counter, and DecodeBand writes each band to its own rows of the image. The
 * layout holds views into the caller's bytes, which must stay unchanged until the helpers have
 * been joined.
 */
#include "BandedPng.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
constexpr std::size_t kRgbBytes = 3;
constexpr std::uint8_t kFilterNone = 0;
constexpr std::uint8_t kFilterSub = 1;
constexpr std::uint8_t kUnitMeter = 1;
constexpr unsigned kMostThreads = 16;
// Deflate writes at most 1032 bytes for each byte it reads.
constexpr std::uint64_t kMostInflation = 1032;

// PNG stores its numbers with the high byte first. Each byte is widened before its shift, so a
// high byte of 0x80 or more does not reach a sign bit.
std::uint32_t Big32(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

struct Layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t rowsPerBand = 0;
    std::uint32_t dotsPerMeter = 0;
    std::vector<std::span<const std::uint8_t>> data;  // the IDAT chunks' data, in order
    std::vector<std::uint32_t> checksums;             // and their CRCs, of type and data
};

// A filtered row is one filter byte and then three bytes a pixel: a width of 100 gives 301.
std::size_t Stride(const Layout& layout) { return 1 + std::size_t{layout.width} * kRgbBytes; }

// The last band may be short: with 1000 rows in bands of 64, band 15 starts at row 960 and has 40.
// The band must exist, or the unsigned subtraction wraps.
std::uint32_t RowsOf(const Layout& layout, std::size_t band) {
    const std::uint32_t first = static_cast<std::uint32_t>(band) * layout.rowsPerBand;
    return std::min(layout.rowsPerBand, layout.height - first);
}

// A band whose chunk is too short to inflate to its rows is refused before the rows are allocated: a few
// bytes could otherwise claim gigabytes.
bool CanHoldTheirRows(const Layout& layout) {
    // Band n is in IDAT chunk n + 1, since the zlib header has chunk 0. At a width of 1000, 64
    // rows need 64 * 3001 = 192064 bytes, so a chunk of 186 bytes (at most 191952) is refused and
    // one of 187 passes.
    for (std::size_t band = 0; band + 2 < layout.data.size(); ++band) {
        if (std::uint64_t{RowsOf(layout, band)} * Stride(layout) >
            layout.data[band + 1].size() * kMostInflation)
            return false;
    }
    return true;
}

bool Intact(std::span<const std::uint8_t> data, std::uint32_t checksum) {
    // The four type bytes lie directly before the data in the PNG, so stepping back is valid only
    // for a span that Read cut from a chunk.
    const std::uint8_t* typeAndData = data.data() - 4;
    return crc32(0, typeAndData, static_cast<uInt>(data.size() + 4)) == checksum;
}

// The chunks, checked for the shape the capture command writes: 8-bit RGB, not interlaced, bands declared.
std::optional<Layout> Read(std::span<const std::uint8_t> png) {
    if (png.size() < kSignature.size() ||
        std::memcmp(png.data(), kSignature.data(), kSignature.size()) != 0) {
        return std::nullopt;
    }
    Layout layout;
    bool ended = false;
    for (std::size_t at = kSignature.size(); !ended;) {
        // A chunk has 12 bytes besides its data: length, type and CRC. Checking for them first
        // keeps the subtraction below from wrapping, and a PNG that stops before IEND ends here.
        if (png.size() - at < 12) return std::nullopt;
        const std::uint32_t length = Big32(&png[at]);
        if (length > png.size() - at - 12) return std::nullopt;
        const std::string_view type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        const std::span<const std::uint8_t> data = png.subspan(at + 8, length);
        if (type == "IHDR" && length == 13) {
            // In order: 8 bits a sample, RGB colour, then the standard compression, filtering and
            // no interlacing.
            if (data[8] != 8 || data[9] != 2 || data[10] != 0 || data[11] != 0 || data[12] != 0)
                return std::nullopt;
            layout.width = Big32(&data[0]);
            layout.height = Big32(&data[4]);
        } else if (type == "pHYs" && length == 9 && data[8] == kUnitMeter) {
            layout.dotsPerMeter = Big32(&data[0]);
        } else if (type == "bnDS" && length == 4) {
            layout.rowsPerBand = Big32(&data[0]);
        } else if (type == "IDAT") {
            layout.data.push_back(data);
            layout.checksums.push_back(Big32(&png[at + 8 + length]));
        }
        ended = type == "IEND";
        at += 12 + length;
    }
    // The zlib header, one chunk per band, the checksum.
    const std::uint64_t bands =
        layout.rowsPerBand ? (std::uint64_t{layout.height} + layout.rowsPerBand - 1) / layout.rowsPerBand : 0;
    // The limit also keeps a band's size within zlib's 32-bit counts: 32767 rows of 98302 bytes
    // are about 3.2 billion, below 4294967296.
    const bool fits =
        layout.width > 0 && layout.width <= 32767 && layout.height > 0 && layout.height <= 32767;
    if (!fits || bands == 0 || layout.data.size() != bands + 2 || layout.data.front().size() != 2 ||
        !CanHoldTheirRows(layout))
        return std::nullopt;
    return layout;
}

// One band of filtered rows, inflated and turned into the image's rows; false when its chunk is damaged, it
// does not inflate to exactly its rows, or a row has a filter other than None and Sub (which the capture
// command does not write).
bool DecodeBand(const Layout& layout, std::size_t band, std::uint8_t* bits, qsizetype bytesPerLine,
                std::vector<std::uint8_t>& scratch) {
    const std::size_t stride = Stride(layout);
    const std::uint32_t first = static_cast<std::uint32_t>(band) * layout.rowsPerBand;
    const std::uint32_t rows = RowsOf(layout, band);
    // The worker passes the same buffer for every band it takes, so the memory is reused.
    scratch.resize(stride * rows);
    const std::span<const std::uint8_t> in = layout.data[band + 1];
    if (!Intact(in, layout.checksums[band + 1])) return false;
    z_stream stream{};
    // Negative window bits mean raw deflate, because the zlib header is in a chunk of its own. The
    // state starts empty, so a band cannot refer back to bytes of an earlier one.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = scratch.data();
    stream.avail_out = static_cast<uInt>(scratch.size());
    const int result = inflate(&stream, Z_SYNC_FLUSH);
    // A band need not end its deflate stream, so Z_OK is as good as Z_STREAM_END; a full output
    // buffer is what shows that all rows came.
    const bool whole =
        (result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR) && stream.avail_out == 0;
    inflateEnd(&stream);
    if (!whole) return false;
    for (std::uint32_t r = 0; r < rows; ++r) {
        const std::uint8_t* row = scratch.data() + r * stride;
        if (row[0] != kFilterNone && row[0] != kFilterSub) return false;
        const bool sub = row[0] == kFilterSub;
        auto* out = reinterpret_cast<QRgb*>(bits + (first + r) * bytesPerLine);
        // Sub adds the pixel to the left, which counts as zero at the start of a row. Sums wrap at
        // 256: 250 and then a difference of 10 give 4.
        std::uint8_t red = 0, green = 0, blue = 0;
        const std::uint8_t* rgb = row + 1;
        for (std::uint32_t x = 0; x < layout.width; ++x, rgb += kRgbBytes) {
            red = static_cast<std::uint8_t>(rgb[0] + (sub ? red : 0));
            green = static_cast<std::uint8_t>(rgb[1] + (sub ? green : 0));
            blue = static_cast<std::uint8_t>(rgb[2] + (sub ? blue : 0));
            out[x] = qRgb(red, green, blue);
        }
    }
    return true;
}

}  // namespace

QImage BandedPng::Decode(const QByteArray& png) {
    const auto layout = Read(std::span(reinterpret_cast<const std::uint8_t*>(png.constData()),
                                       static_cast<std::size_t>(png.size())));
    if (!layout) return QImage();
    QImage image(static_cast<int>(layout->width), static_cast<int>(layout->height), QImage::Format_RGB32);
    if (image.isNull()) return QImage();
    const std::size_t bands = layout->data.size() - 2;
    std::uint8_t* bits = image.bits();  // once: the threads only write rows
    const qsizetype bytesPerLine = image.bytesPerLine();
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        std::vector<std::uint8_t> scratch;
        // Each increment hands out a band number once, so no two threads write the same rows.
        // After a failure the others stop before their next band.
        for (std::size_t band = next++; band < bands && !failed; band = next++) {
            if (!DecodeBand(*layout, band, bits, bytesPerLine, scratch)) failed = true;
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
    std::vector<std::jthread> helpers;
    // Counting from 1 leaves a share for the calling thread: 8 threads and 3 bands make 2 helpers.
    for (unsigned helper = 1; helper < std::min<std::size_t>(threads, bands); ++helper)
        helpers.emplace_back(work);
    work();
    // Destroying the jthreads joins them, so all rows are written and the failure flag is final
    // before it is read.
    helpers.clear();
    if (failed) return QImage();
    image.setDotsPerMeterX(static_cast<int>(layout->dotsPerMeter));
    image.setDotsPerMeterY(static_cast<int>(layout->dotsPerMeter));
    return image;
}

}  // namespace platform
