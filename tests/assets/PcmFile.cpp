/*
 * Reads 16-bit PCM out of AIFF and WAV files and measures its length and loudness. Both readers
 * load the whole file and walk its chunks, skipping those they do not know, and report trouble
 * through error. The AIFF reader notes where the sound lies and decodes it after the walk, so its
 * chunks may come in either order; the WAV reader decodes as soon as it meets the data chunk, so
 * the format chunk must come before it. The measuring methods then work on the interleaved
 * samples.
 */
#include "PcmFile.h"

#include <QFile>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// There is no bounds check here or in little(), so callers must first make sure the bytes exist.
// Four bytes are the most that fit the result.
std::uint32_t big(const QByteArray& data, qsizetype at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | static_cast<std::uint8_t>(data[at + i]);
    return value;
}

std::uint32_t little(const QByteArray& data, qsizetype at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(data[at + i]);
    return value;
}

// Decodes an 80-bit float, ignoring the sign. For 44100 the exponent field is 16398 and the
// mantissa is 44100 * 2^48; 16398 - 16383 - 63 = -48 brings it back to 44100.
double extended(const QByteArray& data, qsizetype at) {
    const int exponent = static_cast<int>(big(data, at, 2) & 0x7FFF);
    const std::uint64_t mantissa = (std::uint64_t(big(data, at + 2, 4)) << 32) | big(data, at + 6, 4);
    return std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
}

bool readAll(const QString& path, QByteArray& data, PcmFile& file) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        file.error = "cannot open " + path;
        return false;
    }
    data = in.readAll();
    return true;
}

PcmFile failed(const QString& why) {
    PcmFile file;
    file.error = why;
    return file;
}

}  // namespace

PcmFile PcmFile::readAiff(const QString& path) {
    PcmFile file;
    QByteArray data;
    if (!readAll(path, data, file)) return file;
    if (data.size() < 12 || data.left(4) != "FORM" || data.mid(8, 4) != "AIFF")
        return failed("not an AIFF file");
    qsizetype soundAt = -1, soundBytes = 0;
    std::uint32_t frames = 0;
    for (qsizetype at = 12; at + 8 <= data.size();) {
        const QByteArray id = data.mid(at, 4);
        const qsizetype size = big(data, at + 4, 4);
        const qsizetype body = at + 8;
        // This check is what allows the fixed offsets below to be read once a chunk's own size is
        // known to be large enough.
        if (body + size > data.size()) return failed("chunk " + QString(id) + " runs past the end");
        if (id == "COMM" && size >= 18) {
            file.channels = static_cast<int>(big(data, body, 2));
            frames = big(data, body + 2, 4);
            file.bits = static_cast<int>(big(data, body + 6, 2));
            file.rate = extended(data, body + 8);
        } else if (id == "SSND" && size >= 8) {
            // The chunk opens with two four-byte fields, and the first says how many further bytes
            // to skip before the samples.
            soundAt = body + 8 + big(data, body, 4);
            soundBytes = size - 8 - big(data, body, 4);
        }
        // Chunks start at even offsets, so one of odd size is followed by a pad byte that its size
        // leaves out.
        at = body + size + (size & 1);
    }
    if (file.channels == 0) return failed("no COMM chunk");
    if (soundAt < 0) return failed("no SSND chunk");
    if (file.bits != 16) return failed(QString("%1-bit samples, not 16").arg(file.bits));
    // Widened before multiplying so that a huge frame count cannot wrap round in 32 bits and pass.
    if (soundBytes < qsizetype(frames) * file.channels * 2) return failed("SSND shorter than COMM says");
    for (qsizetype i = 0; i < qsizetype(frames) * file.channels; ++i)
        file.samples.push_back(static_cast<std::int16_t>(big(data, soundAt + 2 * i, 2)));
    return file;
}

PcmFile PcmFile::readWav(const QString& path) {
    PcmFile file;
    QByteArray data;
    if (!readAll(path, data, file)) return file;
    if (data.size() < 12 || data.left(4) != "RIFF" || data.mid(8, 4) != "WAVE")
        return failed("not a WAV file");
    int format = 0;
    for (qsizetype at = 12; at + 8 <= data.size();) {
        const QByteArray id = data.mid(at, 4);
        const qsizetype size = little(data, at + 4, 4);
        const qsizetype body = at + 8;
        if (body + size > data.size()) return failed("chunk " + QString(id) + " runs past the end");
        if (id == "fmt " && size >= 16) {
            format = static_cast<int>(little(data, body, 2));
            file.channels = static_cast<int>(little(data, body + 2, 2));
            file.rate = little(data, body + 4, 4);
            file.bits = static_cast<int>(little(data, body + 14, 2));
        } else if (id == "data") {
            // If no format chunk has been read yet, format is still 0 and the file is refused
            // here.
            if (format != 1 || file.bits != 16) return failed("not 16-bit PCM");
            for (qsizetype i = 0; i + 1 < size; i += 2)
                file.samples.push_back(static_cast<std::int16_t>(little(data, body + i, 2)));
            return file;
        }
        at = body + size + (size & 1);
    }
    return failed("no data chunk");
}

double PcmFile::seconds() const {
    // Dividing by channels turns samples into frames: 88200 stereo samples at 44100 Hz last one
    // second.
    return channels > 0 && rate > 0 ? double(samples.size()) / channels / rate : 0;
}

int PcmFile::peak() const {
    const int index = peakIndex();
    return index < 0 ? 0 : std::abs(samples[index]);
}

// Gives the first of equally loud samples, because a later one must be strictly louder to replace
// it, and -1 when there are none.
int PcmFile::peakIndex() const {
    int best = -1;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (best < 0 || std::abs(samples[i]) > std::abs(samples[best])) best = static_cast<int>(i);
    return best;
}

// Both arguments count single samples, not frames. A range running past the end is cut there and
// averaged over what was found; one with nothing in it gives 0.
double PcmFile::rms(std::size_t first, std::size_t count) const {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = first; i < first + count && i < samples.size(); ++i, ++n)
        sum += double(samples[i]) * samples[i];
    return n ? std::sqrt(sum / n) : 0;
}
