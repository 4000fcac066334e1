#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ImageCompare.h"
#include "app/Module1.h"
#include "overlay/MW.h"
#include "platform/FolderItem.h"
#include "platform/Picture.h"
#include "platform/TestSeams.h"
#include "platform/internal/PictureData.h"

namespace prank {

// What drawing the picture puts down, as plain ARGB.
inline QImage PixelsOf(const Ref<Picture>& picture) {
    return picture->_Drawable().Pixels().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The file Resources/<name>.png of the bundle the program runs from, read by Qt alone.
inline QImage ResourceFile(const std::string& name) {
    const std::string path = _GetApplicationBundleResources()->NativePath().string() + "/" + name + ".png";
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Whether the picture is, pixel for pixel, the bundle's picture resource of that name.
inline ::testing::AssertionResult ShowsResource(const Ref<Picture>& picture, const std::string& name) {
    const QImage file = ResourceFile(name);
    if (file.isNull()) return ::testing::AssertionFailure() << "no readable " << name << ".png";
    if (!picture) return ::testing::AssertionFailure() << "nil where " << name << " should be";
    if (PixelsOf(picture) != file) return ::testing::AssertionFailure() << "not the picture of " << name;
    return ::testing::AssertionSuccess();
}

// Creature picture n of a set comes from accessor n, which opens the picture resource <set><n>. The sixteen
// files differ, so any two accessors that opened each other's picture show.
inline void ExpectEachOpensItsOwnPicture(const std::array<Ref<Picture> (*)(), 16>& accessors,
                                         const std::string& set) {
    for (std::size_t n = 0; n < accessors.size(); ++n) {
        const std::string name = set + std::to_string(n);
        EXPECT_TRUE(ShowsResource(accessors[n](), name)) << "accessor " << n;
        for (std::size_t other = 0; other < n; ++other) {
            EXPECT_NE(ResourceFile(name), ResourceFile(set + std::to_string(other))) << name;
        }
    }
}

// The screen the window's background picture should hold after a tick, worked out here from the parts:
// the capture; over it the glass, letting through below × m / 255 where its mask pixel has the grey level
// m = (299 R + 587 G + 114 B) / 1000; then each creature picture in turn, at its place.
inline QImage ExpectedTick(const QImage& capture, QRgb glass, const QImage& mask,
                           const std::vector<std::pair<QImage, QPoint>>& creatures) {
    QImage expected = capture.convertToFormat(QImage::Format_RGB32);
    const QImage maskPixels = mask.convertToFormat(QImage::Format_RGB32);
    auto through = [](int over, int under, int m) { return (over * (255 - m) + under * m + 127) / 255; };
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb below = expected.pixel(x, y);
            const QRgb level = maskPixels.pixel(x, y);
            const int m = (299 * qRed(level) + 587 * qGreen(level) + 114 * qBlue(level)) / 1000;
            expected.setPixel(
                x, y,
                qRgb(through(qRed(glass), qRed(below), m), through(qGreen(glass), qGreen(below), m),
                     through(qBlue(glass), qBlue(below), m)));
        }
    }
    QPainter painter(&expected);
    for (const auto& [picture, at] : creatures) painter.drawImage(at, picture);
    return expected;
}

// One tick after Open with the two slots parked overlapping each other over a crack, so that capture, glass,
// slot 0 and slot 1 each lie over another somewhere: the background is those layers laid in that order. Open
// gave the slots pictures 0, 1 and 6, 7 of the creature set; in phase 0 each shows its second.
inline ::testing::AssertionResult TickOverlappingOverACrackLaysTheLayersInOrder(
    class MW& w, const std::string& creatureSet) {
    const QPoint slot0(150, 150);
    const QPoint slot1 = slot0 + QPoint(24, 24);
    for (const auto& [slot, at] : {std::pair{0, slot0}, {1, slot1}}) {
        (*w.cockX)(slot) = at.x();
        (*w.cockY)(slot) = at.y();
        (*w.dirX)(slot) = 0;
        (*w.dirY)(slot) = 0;
    }
    (*w.repeatT)(0) = 5;
    seams::ScriptRnd(std::vector<double>(12, 0.9));  // long spikes all round
    w.GlassBrake(slot1.x() + 40, slot1.y() + 40);
    w.TM1_Action(w.TM1());
    const QImage expected =
        ExpectedTick(PixelsOf(ScreenShot), qRgb(0, 25, 200), PixelsOf(w.BGMask->Mask(false)),
                     {{ResourceFile(creatureSet + "1"), slot0}, {ResourceFile(creatureSet + "7"), slot1}});
    const testsupport::Difference difference = testsupport::Compare(PixelsOf(w.BGpic), expected, 2);
    if (difference.count == 0) return ::testing::AssertionSuccess();
    const QRect& box = difference.box;
    return ::testing::AssertionFailure() << difference.count << " pixels differ within " << box.x() << ","
                                         << box.y() << " " << box.width() << "x" << box.height();
}

}  // namespace prank
