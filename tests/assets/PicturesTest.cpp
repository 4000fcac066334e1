/*
 * Checks the sprite and web pictures, mostly by counting pixels according to their alpha. Each
 * creature has 16 frames, and frames 2h and 2h + 1 are the two leg positions of heading h. One
 * test paints a contact sheet for a person to judge; the others load the same files through
 * frame() or picture() and measure solidity, borders, movement, direction and the web's lightness.
 * A picture that fails to load comes back as a null image, which the tests for single pictures
 * rule out before they look at pixels.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTransform>
#include <cstdio>
#include <cstdlib>

#include "ContactSheet.h"

namespace {

constexpr int kFrames = 16, kSpriteSize = 128, kBorder = 4;
constexpr int kMinOpaquePixels = 400;  // a creature, not a speck
constexpr int kMinChangedPixels = 40;  // legs visibly move between the two frames of a heading
constexpr double kMinTransparentShare = 0.85;
constexpr int kMinThreadLightness = 150;  // web threads are light grey to white

struct SpriteSet {
    const char* prefix;
};
const SpriteSet kSets[] = {{"Kumo"}, {"Cock"}};

QString picture(const QString& name) { return QString(ASSETS_DIR "/pictures/") + name; }

QImage frame(const SpriteSet& set, int index) {
    return QImage(picture(QString("%1%2.png").arg(set.prefix).arg(index)));
}

// A writable array, since mkdtemp fills in the X's in place, and at namespace scope so that the
// exit handler can still read the name.
char runtimeDir[] = "/tmp/assets-tests-XXXXXX";

// Text needs a GUI application; the offscreen platform needs no display.
void ensureGuiApplication() {
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Runs mkdtemp only if the variable is empty, so a folder supplied by the environment is
    // neither replaced nor removed at exit.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && mkdtemp(runtimeDir)) {  // 0700, as Qt wants
        qputenv("XDG_RUNTIME_DIR", runtimeDir);
        // Registered before the static application below is built, so at exit the application is
        // destroyed first and the folder removed after it.
        std::atexit([] { rmdir(runtimeDir); });
    }
    // QGuiApplication keeps referring to argc and argv for as long as it lives, so they must be
    // static too.
    static int argc = 1;
    static char name[] = "assets_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

int alphaAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

bool inBorder(int x, int y) {
    return x < kBorder || y < kBorder || x >= kSpriteSize - kBorder || y >= kSpriteSize - kBorder;
}

// Share of pixels that are solid in both masks among those solid in either.
double overlap(const QImage& a, const QImage& b) {
    // With 300 pixels solid in both masks and 400 in at least one, the result is 0.75. Two blank
    // masks give 0 instead of a division by zero. The images are expected to be the same size, as
    // only a's bounds are used.
    int both = 0, either = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool inA = alphaAt(a, x, y) > 128, inB = alphaAt(b, x, y) > 128;
            both += inA && inB;
            either += inA || inB;
        }
    return either ? double(both) / either : 0;
}

// Qt's y axis points down, so a positive angle turns clockwise on screen.
QImage turned(const QImage& image, qreal degrees) {
    // Turning by 45 degrees grows a 128-pixel square to about 181 pixels a side, so the middle is
    // cut out to make it line up with the original again.
    const QImage big = image.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
    return big.copy((big.width() - image.width()) / 2, (big.height() - image.height()) / 2, image.width(),
                    image.height());
}

}  // namespace

TEST(Pictures, ContactSheetForAPerson) {
    // Must run before render(), which draws the labels.
    ensureGuiApplication();
    std::vector<ContactSheet::Row> rows;
    for (const SpriteSet& set : kSets) {
        ContactSheet::Row row{set.prefix, {}};
        for (int i = 0; i < kFrames; ++i) row.frames.push_back(frame(set, i));
        rows.push_back(row);
    }
    const QString path = QDir(CONTACT_SHEET_DIR).filePath("assets-contact-sheet.png");
    ASSERT_TRUE(ContactSheet(rows, QImage(picture("Net.png"))).render().save(path)) << path.toStdString();
    std::printf("contact sheet: %s\n", qPrintable(path));
}

TEST(Pictures, EveryFrameIsACreatureWithAClearBorder) {
    for (const SpriteSet& set : kSets)
        for (int i = 0; i < kFrames; ++i) {
            SCOPED_TRACE(QString("%1%2").arg(set.prefix).arg(i).toStdString());
            const QImage image = frame(set, i);
            ASSERT_FALSE(image.isNull());
            ASSERT_EQ(image.size(), QSize(kSpriteSize, kSpriteSize));
            EXPECT_TRUE(image.hasAlphaChannel());
            int opaque = 0, borderPixels = 0;
            for (int y = 0; y < kSpriteSize; ++y)
                for (int x = 0; x < kSpriteSize; ++x) {
                    // Solid means exactly 255 here, while in the border even the faintest alpha
                    // counts, in columns and rows 0 to 3 and 124 to 127.
                    opaque += alphaAt(image, x, y) == 255;
                    borderPixels += inBorder(x, y) && alphaAt(image, x, y) != 0;
                }
            EXPECT_GE(opaque, kMinOpaquePixels);
            EXPECT_EQ(borderPixels, 0) << "pixels showing in the transparent border";
        }
}

TEST(Pictures, TheTwoFramesOfAHeadingDiffer) {
    for (const SpriteSet& set : kSets)
        for (int heading = 0; heading < kFrames / 2; ++heading) {
            SCOPED_TRACE(QString("%1 heading %2").arg(set.prefix).arg(heading).toStdString());
            const QImage a = frame(set, 2 * heading), b = frame(set, 2 * heading + 1);
            // Only alpha changes above 64 count, so slight differences along soft edges do not
            // pass for leg movement.
            int changed = 0;
            for (int y = 0; y < kSpriteSize; ++y)
                for (int x = 0; x < kSpriteSize; ++x)
                    changed += std::abs(alphaAt(a, x, y) - alphaAt(b, x, y)) > 64;
            EXPECT_GE(changed, kMinChangedPixels);
        }
}

// Heading h is frame 0 turned 45h degrees clockwise, not anticlockwise.
TEST(Pictures, HeadingsAreNumberedClockwise) {
    for (const SpriteSet& set : kSets) {
        const QImage up = frame(set, 0);
        // Headings 0 and 4 are left out because turning by 0 or 180 degrees gives the same picture
        // both ways, so neither direction could win.
        for (const int heading : {1, 2, 3, 5, 6, 7}) {
            SCOPED_TRACE(QString("%1 heading %2").arg(set.prefix).arg(heading).toStdString());
            const QImage actual = frame(set, 2 * heading);
            // For heading 2 this compares frame 4 with frame 0 turned by 90 and by -90 degrees.
            const double clockwise = overlap(turned(up, 45.0 * heading), actual);
            const double anticlockwise = overlap(turned(up, -45.0 * heading), actual);
            EXPECT_GT(clockwise, anticlockwise);
            // Beating the wrong direction is not enough, since two poor matches could still
            // differ; the shapes must also really coincide.
            EXPECT_GT(clockwise, 0.8);
        }
    }
}

TEST(Pictures, NetIsALightMostlyTransparentOverlay) {
    const QImage net(picture("Net.png"));
    ASSERT_FALSE(net.isNull());
    EXPECT_GE(net.width(), 1200);
    // Allows ratios from about 1.58 to 1.98, so 16:10 passes and 4:3 does not.
    EXPECT_NEAR(double(net.width()) / net.height(), 16.0 / 9.0, 0.2);
    ASSERT_TRUE(net.hasAlphaChannel());
    const QImage plain = net.convertToFormat(QImage::Format_ARGB32);
    long transparent = 0, dark = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb p = plain.pixel(x, y);
            // Pixels with alpha 1 to 32 fall in neither count: too faint to judge by colour, yet
            // not fully clear.
            if (qAlpha(p) == 0) {
                ++transparent;
            } else if (qAlpha(p) > 32 && qGray(p) < kMinThreadLightness) {
                ++dark;
            }
        }
    const double pixels = double(plain.width()) * plain.height();
    // For a 1600x900 picture the two limits ask for at least 1,224,000 clear pixels and more than
    // 7,200 that are not.
    EXPECT_GE(transparent / pixels, kMinTransparentShare);
    EXPECT_LT(transparent / pixels, 0.995) << "no web to see";
    EXPECT_EQ(dark, 0) << "threads should be light";
}
