/*
 * Decodes the sound files and checks that they have the expected format and length and are loud
 * enough to hear. AIFF and WAV go through PcmFile, which yields samples to measure, while the MP3
 * is first walked by Mp3Frames for its structure and then, if lame is installed, decoded to a WAV
 * that PcmFile can read. Tests assert an empty error first, because the other fields mean little
 * after a failed read.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Mp3Frames.h"
#include "PcmFile.h"
#include "Process.h"

namespace {

constexpr double kRate = 44100;
constexpr int kMinPeak = 8000;  // of 32767: clearly audible, not a near-silent file

QString sound(const char* name) { return QString(ASSETS_DIR "/sounds/") + name; }

struct PcmCase {
    const char* file;
    // Lets one loop check both formats, each row bringing its own reader.
    PcmFile (*read)(const QString&);
    double minSeconds, maxSeconds;
};

const PcmCase kPcmSounds[] = {
    {"Gachan.aiff", &PcmFile::readAiff, 0.8, 1.3},
    {"scream0.wav", &PcmFile::readWav, 1.2, 2.2},
};

}  // namespace

TEST(Sounds, PcmSoundsAreAudible16BitAt44100) {
    for (const PcmCase& c : kPcmSounds) {
        SCOPED_TRACE(c.file);
        const PcmFile pcm = c.read(sound(c.file));
        ASSERT_TRUE(pcm.error.isEmpty()) << pcm.error.toStdString();
        EXPECT_EQ(pcm.bits, 16);
        EXPECT_DOUBLE_EQ(pcm.rate, kRate);
        EXPECT_TRUE(pcm.channels == 1 || pcm.channels == 2);
        EXPECT_GE(pcm.seconds(), c.minSeconds);
        EXPECT_LE(pcm.seconds(), c.maxSeconds);
        EXPECT_GT(pcm.peak(), kMinPeak);
    }
}

// The crash comes first and the tinkles die away after it.
TEST(Sounds, GlassBreaksAtOnceThenFades) {
    const PcmFile glass = PcmFile::readAiff(sound("Gachan.aiff"));
    ASSERT_TRUE(glass.error.isEmpty()) << glass.error.toStdString();
    const auto at = [&](double seconds) {
        // Rounded down to a whole frame before multiplying, so the index falls on a first channel:
        // 0.05 s at 44100 Hz is frame 2205, or sample 4410 in stereo.
        return static_cast<std::size_t>(seconds * glass.rate) * glass.channels;
    };
    EXPECT_LT(glass.peakIndex(), static_cast<int>(at(0.05)));
    // The second argument of rms() is a count, not an end, so the closing part runs from 0.7 s to
    // 1.0 s, or to the end of a shorter file.
    const double opening = glass.rms(0, at(0.1)), closing = glass.rms(at(0.7), at(0.3));
    // Needed beside the ratio below, which a completely silent tail would also satisfy.
    EXPECT_GT(closing, 0) << "no tinkles in the tail";
    EXPECT_GT(opening, 4 * closing);
}

TEST(Sounds, Mp3ScreamIsAnUnbrokenStreamOfFrames) {
    const Mp3Frames mp3 = Mp3Frames::read(sound("scream1.mp3"));
    ASSERT_TRUE(mp3.error.isEmpty()) << mp3.error.toStdString();
    EXPECT_EQ(mp3.rate, kRate);
    EXPECT_GE(mp3.seconds(), 1.5);
    EXPECT_LE(mp3.seconds(), 2.1);
}

// Decoding with the encoder the generator uses shows the frames carry sound, not silence.
TEST(Sounds, Mp3ScreamDecodesToSound) {
    const QString lame = "/usr/bin/lame";
    if (!QFile::exists(lame)) GTEST_SKIP() << "no " << lame.toStdString() << " to decode with";
    // Holds the decoded file and is deleted with it when the test ends, on failure too.
    QTemporaryDir scratch;
    const QString wav = scratch.filePath("decoded.wav");
    const testsupport::ProcessResult decoder = testsupport::RunCommand(
        {lame.toStdString(), "--quiet", "--decode", sound("scream1.mp3").toStdString(), wav.toStdString()},
        {}, std::chrono::seconds(30));
    ASSERT_FALSE(decoder.timedOut);
    ASSERT_EQ(decoder.status, 0) << decoder.err;
    const PcmFile pcm = PcmFile::readWav(wav);
    ASSERT_TRUE(pcm.error.isEmpty()) << pcm.error.toStdString();
    EXPECT_GT(pcm.peak(), kMinPeak);
}
