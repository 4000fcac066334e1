/*
 * Encodes a sound by writing a WAV to a scratch folder, running the external encoder on it and
 * copying the result to the target path. A failing step fills in error and returns false, and the
 * scratch folder is removed when write returns.
 */
#include "Mp3Encoder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "Sound.h"
#include "WavWriter.h"

namespace {

constexpr int kTimeoutMs = 60000;
// Constant bit rate, mono, no tags: the same input always gives the same bytes.
const QStringList kOptions{"--quiet", "-b", "128", "-m", "m", "--noreplaygain"};

}  // namespace

bool Mp3Encoder::write(const Sound& sound, const QString& path, QString& error) {
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        error = "cannot create a temporary folder";
        return false;
    }
    const QString wav = scratch.filePath("input.wav"), mp3 = scratch.filePath("output.mp3");
    if (!WavWriter::write(sound, wav)) {
        error = "cannot write " + wav;
        return false;
    }
    QProcess lame;
    lame.start(kLame, QStringList(kOptions) << wav << mp3);
    // Waiting also fails if the program could not be started, so a missing encoder is reported
    // here.
    if (!lame.waitForFinished(kTimeoutMs) || lame.exitStatus() != QProcess::NormalExit ||
        lame.exitCode() != 0) {
        error = QString("%1 failed: %2 %3")
                    .arg(kLame, lame.errorString(), QString::fromLocal8Bit(lame.readAllStandardError()));
        return false;
    }
    // QFile::copy does not overwrite, so an existing target has to go first.
    QFile::remove(path);
    if (!QFile::copy(mp3, path)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
