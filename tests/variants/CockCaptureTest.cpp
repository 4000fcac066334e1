/*
 * Checks how a picture on the clipboard appears at the opening: unscaled from the top-left corner,
 * white beyond its edges and cut where the screen ends.
 */
#include <QPainter>

#include "OpeningFixture.h"
#include "XvfbDisplay.h"

namespace prank {
namespace {

using CockCaptureTest = OpeningFixture;

TEST_F(CockCaptureTest, ASmallerCaptureLeavesTheRestWhiteWithNothingDrawnOverIt) {
    QImage capture(200, 100, QImage::Format_RGB32);
    capture.fill(qRgb(200, 10, 10));
    PutOnClipboard(capture);
    app->Opening();
    const QImage shot = ScreenShotPixels();
    EXPECT_EQ(shot.copy(0, 0, 200, 100), capture);
    // Column 200 and row 100 are the first outside the capture, so a picture stretched by a single
    // pixel fails here.
    EXPECT_EQ(shot.pixel(200, 0), 0xFFFFFFFFu);
    EXPECT_EQ(shot.pixel(0, 100), 0xFFFFFFFFu);
    EXPECT_EQ(shot.pixel(kScreenWidth - 1, kScreenHeight - 1), 0xFFFFFFFFu);
    EXPECT_EQ(seams::PictureOpens("Net"), 0);
}

TEST_F(CockCaptureTest, ALargerCaptureIsCutAtTheRightAndBottomEdges) {
    const QImage capture = testsupport::KnownPicture(kScreenWidth + 100, kScreenHeight + 80);
    PutOnClipboard(capture);
    app->Opening();
    EXPECT_EQ(ScreenShotPixels(), capture.copy(0, 0, kScreenWidth, kScreenHeight));
}

}  // namespace
}  // namespace prank
