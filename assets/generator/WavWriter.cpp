/*
 * Packs a sound's samples into a complete WAV file in memory, header fields and samples alike
 * going out low byte first, then saves those bytes to a path.
 */
#include "WavWriter.h"

#include <QSaveFile>
#include <cstdint>

#include "Sound.h"

namespace {

constexpr int kBits = 16, kChannels = 1, kPcmFormat = 1, kFmtSize = 16;

void appendLittle(QByteArray& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

QByteArray WavWriter::encode(const Sound& sound) {
    const std::vector<std::int16_t> pcm = sound.pcm16();
    const auto dataBytes = static_cast<std::uint64_t>(pcm.size()) * sizeof(std::int16_t);
    const int blockAlign = kChannels * kBits / 8;
    QByteArray out;
    out.append("RIFF");
    // The size leaves out the RIFF tag and itself: 1000 samples make 2000 data bytes, so 4 + 24 +
    // 2008 = 2036 is stored.
    appendLittle(out, 4 + (8 + kFmtSize) + (8 + dataBytes), 4);
    out.append("WAVE");
    out.append("fmt ");
    appendLittle(out, kFmtSize, 4);
    appendLittle(out, kPcmFormat, 2);
    appendLittle(out, kChannels, 2);
    appendLittle(out, static_cast<std::uint64_t>(sound.rate()), 4);
    appendLittle(out, static_cast<std::uint64_t>(sound.rate()) * blockAlign, 4);
    appendLittle(out, blockAlign, 2);
    appendLittle(out, kBits, 2);
    out.append("data");
    appendLittle(out, dataBytes, 4);
    for (const std::int16_t s : pcm) appendLittle(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

bool WavWriter::write(const Sound& sound, const QString& path) {
    QSaveFile file(path);
    // Only commit() puts the new file in place of an old one, so a failed open or write leaves the
    // old file as it was.
    return file.open(QIODevice::WriteOnly) && file.write(encode(sound)) >= 0 && file.commit();
}
