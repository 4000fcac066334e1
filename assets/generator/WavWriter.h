#pragma once

#include <QByteArray>
#include <QString>

class Sound;

// 16-bit mono PCM WAV (little-endian RIFF).
class WavWriter {
  public:
    static QByteArray encode(const Sound& sound);
    static bool write(const Sound& sound, const QString& path);
};
