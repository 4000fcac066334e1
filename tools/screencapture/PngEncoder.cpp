/*
 * Builds a PNG in three steps: the picture is cut into bands of rows, several threads filter and
 * deflate the bands independently, and assemble joins the results in row order. Each Band is
 * filled by a single thread and read by assemble only after the helpers have been joined, so the
 * bands need no lock. The bands hold raw deflate data, so assemble supplies the zlib header before
 * them and the combined Adler-32 checksum after them.
 */
#include "PngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <span>
#include <stdexcept>
#include <thread>

namespace {
constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::array<uint8_t, 2> kZlibHeader = {0x78, 0x01};  // deflate, 32 KiB window, fastest
constexpr uint8_t kBitDepth = 8;
constexpr uint8_t kColourTypeRgb = 2;
// Sub refers only to the pixel on the left in the same row, so a band can be filtered without the
// rows above it.
constexpr uint8_t kFilterSub = 1;
constexpr uint8_t kUnitMeter = 1;
constexpr size_t kRgbBytes = 3;
constexpr double kBaseDpi = 96.0;
constexpr double kMetersPerInch = 0.0254;
// Negative window bits make zlib leave out its own header and checksum, which could not stand in
// the middle of the joined stream.
constexpr int kRawDeflate = -15;
constexpr int kMemLevel = 8;
constexpr int kMinRowsPerBand = 16;
constexpr unsigned kBandsPerThread = 4;  // spare bands even out uneven content
constexpr unsigned kMaxThreads = 16;
constexpr size_t kFlushMargin = 64;

void putBig32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The array has five elements because a literal such as "IHDR" includes its terminating zero; only
// four are written. The length field counts the data alone, while the CRC covers type and data.
void appendChunk(std::vector<uint8_t>& out, const char (&type)[5], std::span<const uint8_t> data) {
    putBig32(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    putBig32(out, static_cast<uint32_t>(crc));
}

// hardware_concurrency may return 0 when the number is unknown; the lower bound keeps planBands
// from dividing by zero.
unsigned threadCount() { return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads); }
}  // namespace

// adler and rawBytes describe the filtered rows before compression, filter bytes included, as
// adler32_combine needs both to join the checksums.
struct PngEncoder::Band {
    int firstRow = 0;
    int rows = 0;
    bool last = false;
    std::vector<uint8_t> deflated;
    uLong adler = 0;
    size_t rawBytes = 0;
};

PngEncoder::PngEncoder(int width, int height, double scale) : width_(width), height_(height), scale_(scale) {}

uint32_t PngEncoder::dotsPerMeter(double scale) {
    // A scale of 1 gives 96 / 0.0254 = 3779.5, rounded to 3780.
    return static_cast<uint32_t>(std::lround(kBaseDpi * scale / kMetersPerInch));
}

std::vector<uint8_t> PngEncoder::encode(const RowSource& rows) const {
    if (width_ <= 0 || height_ <= 0) throw std::runtime_error("cannot encode an empty picture");
    const unsigned threads = threadCount();
    std::vector<Band> bands = planBands(threads);
    deflateBands(bands, rows, threads);
    return assemble(bands);
}

// The extra byte in front of each row names its filter.
size_t PngEncoder::rowBytes() const { return 1 + static_cast<size_t>(width_) * kRgbBytes; }

std::vector<PngEncoder::Band> PngEncoder::planBands(unsigned threads) const {
    const int wanted = static_cast<int>(threads * kBandsPerThread);
    // Rounded up, so there are never more bands than wanted. With 16 threads, 64 are wanted: 1080
    // rows give 17 per band, and the 64th band gets the remaining 9.
    const int rowsPerBand = std::max(kMinRowsPerBand, (height_ + wanted - 1) / wanted);
    std::vector<Band> bands;
    for (int first = 0; first < height_; first += rowsPerBand) {
        Band band;
        band.firstRow = first;
        band.rows = std::min(rowsPerBand, height_ - first);
        bands.push_back(std::move(band));
    }
    if (!bands.empty()) bands.back().last = true;
    return bands;
}

void PngEncoder::deflateBands(std::vector<Band>& bands, const RowSource& rows, unsigned threads) const {
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        std::vector<uint8_t> scratch;
        try {
            // The atomic increment hands each index to one thread only, and a thread that finishes
            // early simply takes the next band.
            for (size_t i = next++; i < bands.size(); i = next++) deflateBand(bands[i], rows, scratch);
        } catch (...) {
            const std::lock_guard lock(failureLock);
            // An exception leaving a thread's function would end the process, so it is kept for
            // the caller. The failing thread stops while the others carry on; if several fail, the
            // last one stored is reported.
            failure = std::current_exception();
        }
    };
    std::vector<std::jthread> helpers;
    // The calling thread works too, hence one helper fewer. encode has ruled out an empty picture,
    // so there is at least one band and the subtraction cannot wrap.
    const unsigned helperCount = std::min<unsigned>(threads, static_cast<unsigned>(bands.size())) - 1;
    for (unsigned i = 0; i < helperCount; ++i) helpers.emplace_back(work);
    work();
    // Destroying the jthreads joins them, which has to happen before failure is read without the
    // lock and before the bands are used.
    helpers.clear();
    if (failure) std::rethrow_exception(failure);
}

void PngEncoder::deflateBand(Band& band, const RowSource& rows, std::vector<uint8_t>& scratch) const {
    filterRows(band, rows, scratch);
    band.rawBytes = static_cast<size_t>(band.rows) * rowBytes();
    band.adler = adler32(adler32(0, nullptr, 0), scratch.data(), static_cast<uInt>(band.rawBytes));

    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, kRawDeflate, kMemLevel, Z_RLE) != Z_OK) {
        throw std::runtime_error("cannot start the PNG compressor");
    }
    // deflate is called just once, so the whole output must fit. The margin leaves room for the
    // marker that a sync flush appends.
    band.deflated.resize(deflateBound(&stream, band.rawBytes) + kFlushMargin);
    stream.next_in = scratch.data();
    stream.avail_in = static_cast<uInt>(band.rawBytes);
    stream.next_out = band.deflated.data();
    stream.avail_out = static_cast<uInt>(band.deflated.size());
    // Only the last band ends the stream; the others flush to a byte boundary so the next can follow.
    const int result = deflate(&stream, band.last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool complete = band.last ? result == Z_STREAM_END : (result == Z_OK && stream.avail_in == 0);
    band.deflated.resize(stream.total_out);
    // Comes before the throw, so that zlib's state is released on failure as well.
    deflateEnd(&stream);
    if (!complete) throw std::runtime_error("the PNG compressor failed");
}

// Each row gets the "Sub" filter: flat areas become runs of zeros, which the run-length mode packs well.
void PngEncoder::filterRows(const Band& band, const RowSource& rows, std::vector<uint8_t>& scratch) const {
    const size_t stride = rowBytes();
    scratch.resize(static_cast<size_t>(band.rows) * stride);
    for (int r = 0; r < band.rows; ++r) {
        uint8_t* row = scratch.data() + static_cast<size_t>(r) * stride;
        row[0] = kFilterSub;
        uint8_t* rgb = row + 1;
        rows(band.firstRow + r, rgb);
        // Runs from right to left because each byte needs the original value of its left
        // neighbour. Grey pixels 10, 12, 12 become 10, 2, 0 in each channel. The first pixel has
        // no neighbour and stays as it is, so a row of width 1 skips the loop.
        for (size_t i = stride - 2; i >= kRgbBytes; --i)
            rgb[i] = static_cast<uint8_t>(rgb[i] - rgb[i - kRgbBytes]);
    }
}

std::vector<uint8_t> PngEncoder::assemble(const std::vector<Band>& bands) const {
    size_t total = kSignature.size() + 256;
    // Each chunk adds 12 bytes to its data: length, type and CRC, of 4 bytes each.
    for (const Band& band : bands) total += band.deflated.size() + 12;
    std::vector<uint8_t> png(kSignature.begin(), kSignature.end());
    png.reserve(total);
    appendChunk(png, "IHDR", headerChunk());
    appendChunk(png, "pHYs", resolutionChunk());
    // A private chunk: the rows of each band (the last may have fewer), so that a reader can inflate the
    // bands on several threads at once. Readers that do not know it skip it.
    std::vector<uint8_t> rowsPerBand;
    putBig32(rowsPerBand, static_cast<uint32_t>(bands.front().rows));
    appendChunk(png, "bnDS", rowsPerBand);
    // Image data may be split over any number of IDAT chunks: header, one per band, checksum.
    appendChunk(png, "IDAT", kZlibHeader);
    uLong adler = adler32(0, nullptr, 0);
    for (const Band& band : bands) {
        appendChunk(png, "IDAT", band.deflated);
        // The order matters: the bands must be combined from top to bottom, each with its own
        // uncompressed length.
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.rawBytes));
    }
    std::vector<uint8_t> checksum;
    putBig32(checksum, static_cast<uint32_t>(adler));
    appendChunk(png, "IDAT", checksum);
    appendChunk(png, "IEND", {});
    return png;
}

std::vector<uint8_t> PngEncoder::headerChunk() const {
    std::vector<uint8_t> data;
    putBig32(data, static_cast<uint32_t>(width_));
    putBig32(data, static_cast<uint32_t>(height_));
    data.insert(data.end(), {kBitDepth, kColourTypeRgb, 0, 0, 0});  // deflate, adaptive filters, no interlace
    return data;
}

std::vector<uint8_t> PngEncoder::resolutionChunk() const {
    std::vector<uint8_t> data;
    const uint32_t dpm = dotsPerMeter(scale_);
    putBig32(data, dpm);
    putBig32(data, dpm);
    data.push_back(kUnitMeter);
    return data;
}
