/*
 * Checks that a file is an unbroken run of MP3 frames by reading just the four-byte headers. Each
 * header yields the length of its frame, and so the place where the next header must stand. read()
 * stops at the first thing that does not fit and says what in error; frames counted up to then
 * stay in the result, so look at error before using seconds().
 */
#include "Mp3Frames.h"

#include <QFile>
#include <array>
#include <cstdint>

namespace {

constexpr int kSamplesPerFrame = 1152;
constexpr qsizetype kId3Header = 10, kId3v1Size = 128;
// MPEG-1 Layer III tables; index 0 ("free") and 15 (invalid) are rejected.
constexpr std::array<int, 16> kKbps{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr std::array<int, 4> kRates{44100, 48000, 32000, 0};

std::uint8_t byteAt(const QByteArray& data, qsizetype at) { return static_cast<std::uint8_t>(data[at]); }

qsizetype skipId3v2(const QByteArray& data) {
    if (!data.startsWith("ID3") || data.size() < kId3Header) return 0;
    qsizetype size = 0;
    // The tag size holds seven bits per byte, high byte first: 0, 0, 2, 1 means 2 * 128 + 1 = 257.
    for (int i = 6; i < 10; ++i) size = (size << 7) | (byteAt(data, i) & 0x7F);
    return kId3Header + size;
}

}  // namespace

Mp3Frames Mp3Frames::read(const QString& path) {
    Mp3Frames result;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        result.error = "cannot open " + path;
        return result;
    }
    const QByteArray data = in.readAll();
    qsizetype at = skipId3v2(data);
    while (at < data.size()) {
        if (data.size() - at == kId3v1Size && data.mid(at, 3) == "TAG") break;
        if (data.size() - at < 4) {
            result.error = QString("%1 stray bytes at the end").arg(data.size() - at);
            return result;
        }
        const std::uint8_t b1 = byteAt(data, at + 1), b2 = byteAt(data, at + 2);
        const bool sync = byteAt(data, at) == 0xFF && (b1 & 0xE0) == 0xE0;
        // Keeps the version and layer bits and ignores the lowest, the checksum flag, so 0xFB and
        // 0xFA both pass.
        const bool mpeg1Layer3 = (b1 & 0x1E) == 0x1A;
        const int kbps = kKbps[b2 >> 4], rate = kRates[(b2 >> 2) & 3];
        if (!sync || !mpeg1Layer3 || kbps == 0 || rate == 0) {
            result.error = QString("no MPEG-1 Layer III frame header at byte %1").arg(at);
            return result;
        }
        if (result.rate != 0 && rate != result.rate) {
            result.error = "sample rate changes mid-stream";
            return result;
        }
        result.rate = rate;
        // The division must round down before the padding byte is added: 128 kbit/s at 44100 Hz
        // gives 417 bytes, or 418 with padding.
        at += 144 * kbps * 1000 / rate + ((b2 >> 1) & 1);
        ++result.frames;
    }
    if (at > data.size()) result.error = "the last frame is cut short";
    if (result.frames == 0) result.error = "no frames";
    return result;
}

double Mp3Frames::seconds() const { return rate > 0 ? double(frames) * kSamplesPerFrame / rate : 0; }
