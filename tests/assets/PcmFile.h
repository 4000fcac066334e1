#pragma once

#include <QString>
#include <vector>

// Just enough of an AIFF and WAV reader to check what the program's player will be given.
class PcmFile {
  public:
    static PcmFile readAiff(const QString& path);
    static PcmFile readWav(const QString& path);

    QString error;  // empty when the file decoded
    int channels = 0;
    int bits = 0;
    double rate = 0;
    std::vector<int> samples;  // interleaved

    double seconds() const;
    int peak() const;
    int peakIndex() const;
    double rms(std::size_t first, std::size_t count) const;
};
