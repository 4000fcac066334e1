/*
 * Checks how the program's opening builds ScreenShot from the picture on the clipboard and the Net
 * picture stretched over it. Each test prepares the clipboard, calls Opening and then reads the
 * global ScreenShot. The two failure tests pin down the order of the steps: ScreenShot is created
 * at screen size, the capture is drawn into it, and the web comes last.
 */
#include "OpeningFixture.h"
#include "TempBundle.h"
#include "XvfbDisplay.h"
#include "platform/NilObjectException.h"
#include "resources/KumoResources.h"

namespace prank {
namespace {

// Where the web, stretched over the screen, is transparent around a pixel, the screen shot is the capture
// itself.
bool WebClearAround(const QImage& web, int x, int y) {
    // The neighbours count too because smooth scaling blends adjoining pixels, so a pixel beside a
    // strand may be tinted.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // At an edge the clamp reads the border pixel again: x = 0 with dx = -1 gives column
            // 0.
            const int wx = std::clamp(x + dx, 0, web.width() - 1);
            const int wy = std::clamp(y + dy, 0, web.height() - 1);
            if (qAlpha(web.pixel(wx, wy)) != 0) return false;
        }
    }
    return true;
}

using CaptureTest = OpeningFixture;

TEST_F(CaptureTest, TheScreenShotIsTheScreenWithTheWebStretchedOverIt) {
    const QImage capture = testsupport::KnownPicture(kScreenWidth, kScreenHeight);
    PutOnClipboard(capture);
    app->Opening();

    ASSERT_NE(ScreenShot, nullptr);
    EXPECT_EQ(ScreenShot->Width(), kScreenWidth);
    EXPECT_EQ(ScreenShot->Height(), kScreenHeight);
    EXPECT_EQ(ScreenShot->Depth(), 32);
    EXPECT_EQ(seams::PictureOpens("Net"), 1);

    const QImage shot = ScreenShotPixels();
    const QImage web = Net()->_Data().Image().scaled(kScreenWidth, kScreenHeight, Qt::IgnoreAspectRatio,
                                                     Qt::SmoothTransformation);
    int underWeb = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (WebClearAround(web, x, y)) {
                ASSERT_EQ(shot.pixel(x, y), capture.pixel(x, y)) << x << "," << y;
            } else if (shot.pixel(x, y) != capture.pixel(x, y)) {
                ++underWeb;
            }
        }
    }
    // A pixel under a strand may match the capture by chance, so only the total is tested: more
    // than one screen row's worth must differ.
    EXPECT_GT(underWeb, kScreenWidth) << "the web shows over the capture";
}

TEST_F(CaptureTest, WithNoPictureOnTheClipboardTheScreenShotIsMadeBeforeTheDrawFails) {
    QGuiApplication::clipboard()->clear();
    EXPECT_THROW(app->Opening(), NilObjectException);
    ASSERT_NE(ScreenShot, nullptr);
    EXPECT_EQ(ScreenShot->Width(), kScreenWidth);
    EXPECT_EQ(ScreenShot->Height(), kScreenHeight);
}

TEST_F(CaptureTest, WithoutTheWebTheScreenShotHoldsTheCaptureAlone) {
    testsupport::TempBundle bundle;  // its Resources folder has no Net picture
    const QImage capture = testsupport::KnownPicture(kScreenWidth, kScreenHeight);
    PutOnClipboard(capture);
    EXPECT_THROW(app->Opening(), NilObjectException);
    EXPECT_EQ(ScreenShotPixels(), capture);
}

}  // namespace
}  // namespace prank
