/*
 * Renders the pictures and sounds and saves them below one assets folder. run makes the two
 * subfolders, then writes the pictures and after them the sounds. Each step returns a bool, and
 * the first failure stops what follows, leaving the files already written in place. Each result
 * passes through report, which prints the path of a file that failed.
 */
#include "AssetGenerator.h"

#include <QImage>
#include <cstdio>

#include "AiffWriter.h"
#include "CockroachPainter.h"
#include "GlassSynth.h"
#include "Mp3Encoder.h"
#include "ScreamSynth.h"
#include "SpiderPainter.h"
#include "SpriteRenderer.h"
#include "WavWriter.h"
#include "WebPainter.h"

namespace {

const QString kPictures = "pictures", kSounds = "sounds";

// A high, bright scream that opens on "ee" and tears into "aah".
const ScreamVoice kHighScream{
    .seconds = 1.6,
    .pitch = {{0, 480}, {0.08, 900}, {0.3, 1080}, {0.6, 1020}, {0.8, 880}, {1.0, 620}},
    .vowels = {{0, 420, 2400, 3100}, {0.18, 900, 1650, 2950}, {1.0, 820, 1250, 2800}},
    .vibratoHz = 5.8,
    .vibratoDepth = 0.025,
    .jitter = 0.003,
    .breath = 0.18,
    .roughness = 0.04,
    .subharmonic = 0.05,
    .seed = 0x5C7EA30,
};

// A lower, rougher "aah" that sinks into "oh".
const ScreamVoice kLowScream{
    .seconds = 1.85,
    .pitch = {{0, 260}, {0.12, 560}, {0.35, 650}, {0.55, 620}, {0.8, 500}, {1.0, 300}},
    .vowels = {{0, 750, 1300, 2600}, {0.5, 800, 1200, 2550}, {1.0, 600, 950, 2450}},
    .vibratoHz = 6.5,
    .vibratoDepth = 0.035,
    .jitter = 0.005,
    .breath = 0.28,
    .roughness = 0.08,
    .subharmonic = 0.25,
    .seed = 0x5C7EA31,
};

}  // namespace

AssetGenerator::AssetGenerator(const QString& assetsDir) : root_(assetsDir) {}

bool AssetGenerator::run() {
    // mkpath also succeeds when the folder is already there, so the generator can run again over
    // earlier output.
    if (!root_.mkpath(kPictures) || !root_.mkpath(kSounds)) {
        std::fprintf(stderr, "make-assets: cannot create folders under %s\n", qPrintable(root_.path()));
        return false;
    }
    return writePictures() && writeSounds();
}

bool AssetGenerator::writePictures() {
    return writeSprites(SpiderPainter(), "Kumo") && writeSprites(CockroachPainter(), "Cock") &&
           savePicture(WebPainter().paint(), "Net.png");
}

// A frame's place in the vector becomes its number in the file name: frame 5 with the prefix Kumo
// is saved as Kumo5.png.
bool AssetGenerator::writeSprites(const CreaturePainter& creature, const QString& prefix) {
    const std::vector<QImage> frames = SpriteRenderer(creature).frames();
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (!savePicture(frames[i], QString("%1%2.png").arg(prefix).arg(i))) return false;
    return true;
}

bool AssetGenerator::savePicture(const QImage& image, const QString& name) {
    const QString path = pathOf(kPictures, name);
    return report(image.save(path, "PNG"), path);
}

bool AssetGenerator::writeSounds() {
    const QString glass = pathOf(kSounds, "Gachan.aiff");
    if (!report(AiffWriter::write(GlassSynth().render(), glass), glass)) return false;
    const QString high = pathOf(kSounds, "scream0.wav");
    if (!report(WavWriter::write(ScreamSynth(kHighScream).render(), high), high)) return false;
    const QString low = pathOf(kSounds, "scream1.mp3");
    QString error;
    const bool encoded = Mp3Encoder::write(ScreamSynth(kLowScream).render(), low, error);
    // The encoder's own reason is printed first; report then adds the line with the path.
    if (!encoded) std::fprintf(stderr, "make-assets: %s\n", qPrintable(error));
    return report(encoded, low);
}

// Hands ok back unchanged, so a caller can return it or test it in the same expression.
bool AssetGenerator::report(bool ok, const QString& path) {
    if (!ok) std::fprintf(stderr, "make-assets: cannot write %s\n", qPrintable(path));
    return ok;
}

// Only joins the names and creates nothing, so run has to make the folders first.
QString AssetGenerator::pathOf(const QString& folder, const QString& name) const {
    return root_.filePath(folder + "/" + name);
}
