#pragma once

#include <QString>

class Sound;

// Hands a sound to the system's LAME encoder through a temporary WAV.
class Mp3Encoder {
  public:
    static constexpr const char* kLame = "/usr/bin/lame";

    // On failure, error says why.
    static bool write(const Sound& sound, const QString& path, QString& error);
};
