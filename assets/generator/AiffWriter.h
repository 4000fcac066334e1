/*
 * Declares the writer that turns a Sound into AIFF bytes, in memory or straight into a file.
 */
#pragma once

#include <QByteArray>
#include <QString>

class Sound;

// 16-bit mono PCM AIFF (big-endian, FORM/COMM/SSND).
class AiffWriter {
  public:
    static QByteArray encode(const Sound& sound);
    static bool write(const Sound& sound, const QString& path);

  private:
    static void appendExtended(QByteArray& out, unsigned rate);
};
