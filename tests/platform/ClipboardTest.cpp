/*
 * Puts pictures and text on Qt's clipboard and reads them back through Clipboard, checking the
 * width a picture gets from its recorded resolution and that nil comes back when there is no
 * picture.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "platform/Clipboard.h"
#include "platform/Picture.h"

namespace platform {
namespace {

constexpr double kInchesPerMetre = 39.3700787;

// The capture command records the screen's scale as 96 dpi times the scale.
TEST(ClipboardTest, APictureTakesBackTheScaleItsResolutionRecords) {
    const struct {
        double dpi;
        Integer width;  // of a picture of 240 by 120 pixels
    } cases[] = {{96, 240}, {192, 120}, {108, 213}, {120, 192}, {144, 160}, {72, 240}, {0, 240}};
    // The width is 240 × 96 / dpi, rounded: 108 dpi gives 213.3, so 213. Below 96 dpi, 0 included,
    // the picture keeps its 240 and is not enlarged.
    for (const auto& c : cases) {
        QImage capture(240, 120, QImage::Format_RGB32);
        capture.fill(Qt::darkGreen);
        capture.setDotsPerMeterX(static_cast<int>(c.dpi * kInchesPerMetre));
        capture.setDotsPerMeterY(static_cast<int>(c.dpi * kInchesPerMetre));
        QGuiApplication::clipboard()->setImage(capture);
        Ref<Picture> picture = Clipboard().Picture();
        ASSERT_NE(picture, nullptr) << c.dpi << " dpi";
        EXPECT_EQ(picture->Width(), c.width) << c.dpi << " dpi";
    }
}

TEST(ClipboardTest, AClipboardWithoutAPictureGivesNil) {
    QGuiApplication::clipboard()->setText("no picture here");
    EXPECT_EQ(Clipboard().Picture(), nullptr);
    // An empty clipboard is a case of its own, apart from one that holds text.
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(Clipboard().Picture(), nullptr);
}

}  // namespace
}  // namespace platform
