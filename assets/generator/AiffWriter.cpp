/*
 * Turns a sound into the bytes of an AIFF file, with numbers written most significant byte first.
 * encode builds the whole file in memory, and write puts that on disk.
 */
#include "AiffWriter.h"

#include <QSaveFile>
#include <bit>
#include <cstdint>

#include "Sound.h"

namespace {

constexpr int kBits = 16, kChannels = 1;
// Chunk sizes leave out the chunk's own 8-byte name and length; 18 is the sum of the COMM fields,
// 2 + 4 + 2 + 10.
constexpr int kCommSize = 18, kSsndHeader = 8;

void appendBig(QByteArray& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

// The sample rate is an 80-bit IEEE extended number; whole rates need only the exponent and a
// left-aligned mantissa with its explicit leading one.
void AiffWriter::appendExtended(QByteArray& out, unsigned rate) {
    constexpr int kBias = 16383;
    // A rate of 44100 needs 16 bits, so the exponent is 15 and the shift 48. The rate must not be
    // zero.
    const int exponent = std::bit_width(rate) - 1;
    appendBig(out, static_cast<std::uint64_t>(kBias + exponent), 2);
    appendBig(out, static_cast<std::uint64_t>(rate) << (63 - exponent), 8);
}

QByteArray AiffWriter::encode(const Sound& sound) {
    const std::vector<std::int16_t> pcm = sound.pcm16();
    const auto dataBytes = static_cast<std::uint64_t>(pcm.size()) * sizeof(std::int16_t);
    QByteArray out;
    out.append("FORM");
    appendBig(out, 4 + (8 + kCommSize) + (8 + kSsndHeader + dataBytes), 4);
    out.append("AIFF");
    out.append("COMM");
    appendBig(out, kCommSize, 4);
    appendBig(out, kChannels, 2);
    appendBig(out, pcm.size(), 4);
    appendBig(out, kBits, 2);
    appendExtended(out, static_cast<unsigned>(sound.rate()));
    out.append("SSND");
    appendBig(out, kSsndHeader + dataBytes, 4);
    appendBig(out, 0, 4);  // offset
    appendBig(out, 0, 4);  // block size
    for (const std::int16_t s : pcm) appendBig(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

bool AiffWriter::write(const Sound& sound, const QString& path) {
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file as it
    // was.
    return file.open(QIODevice::WriteOnly) && file.write(encode(sound)) >= 0 && file.commit();
}
