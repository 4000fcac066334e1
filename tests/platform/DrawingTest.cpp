/*
 * Draws into pictures through their Graphics and compares single pixels or whole images with known
 * colours. The tests cover placing, scaling and cutting in DrawPicture, fills and polygons, the
 * limits on a picture's size, pictures holding more than one pixel per unit, and masks. Pixels are
 * read from the picture's internal image, whose coordinates are pixels, while the drawing calls
 * take units; the two differ as soon as the scale is not 1.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "platform/Graphics.h"
#include "platform/OutOfBoundsException.h"
#include "platform/Picture.h"
#include "platform/internal/PictureData.h"

namespace platform {
namespace {

// Passed for a width or height to mean the picture's own size, for the destination and the source
// rectangle alike.
constexpr double kOwn = Graphics::kOwnSize;

// Forces the alpha byte to FF so that comparisons concern the colour alone and match the opaque
// constants below. A test about opacity has to read the pixel itself.
QRgb PixelAt(Picture& picture, int x, int y) { return picture._Data().Image().pixel(x, y) | 0xFF000000; }

// 40 by 30 in four coloured quarters: red, green / blue, yellow.
Ref<Picture> Quarters() {
    auto picture = New<Picture>(40, 30);
    // The reference does not keep the Graphics alive; the picture does, so it must live as long as
    // g is used.
    Graphics& g = *picture->Graphics();
    const struct {
        int x, y;
        Color colour;
    } quarters[] = {
        {0, 0, RGB(255, 0, 0)}, {20, 0, RGB(0, 255, 0)}, {0, 15, RGB(0, 0, 255)}, {20, 15, RGB(255, 255, 0)}};
    for (const auto& q : quarters) {
        g.SetForeColor(q.colour);
        g.FillRect(q.x, q.y, 20, 15);
    }
    return picture;
}

constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00,
               kWhite = 0xFFFFFFFF;

TEST(DrawingTest, DrawPicturePlacesScalesCutsAndPicksAsTold) {
    struct Point {
        int x, y;
        QRgb expected;
    };
    struct Case {
        const char* what;
        double x, y, w, h, sx, sy, sw, sh;
        std::vector<Point> points;
    };
    // The edge case puts the 40 by 30 picture at (80, 60) of a 100 by 80 destination, so (99, 79)
    // shows source pixel (19, 19), blue, and (99, 74) shows (19, 14), still red. At (-30, -20) the
    // destination's corner shows source (30, 20), yellow, and x = 10 would need column 40, which
    // does not exist, so it stays white. The scaled case looks 5 pixels in from the edges, far
    // from the seams where smoothing could mix colours.
    const Case cases[] = {
        {"own size from the corner",
         0,
         0,
         kOwn,
         kOwn,
         0,
         0,
         kOwn,
         kOwn,
         {{0, 0, kRed},
          {39, 0, kGreen},
          {0, 29, kBlue},
          {39, 29, kYellow},
          {40, 0, kWhite},
          {0, 30, kWhite}}},
        {"cut at the right and bottom edges",
         80,
         60,
         kOwn,
         kOwn,
         0,
         0,
         kOwn,
         kOwn,
         {{80, 60, kRed}, {99, 79, kBlue}, {99, 74, kRed}, {79, 59, kWhite}}},
        {"scaled into the destination",
         0,
         0,
         80,
         60,
         0,
         0,
         kOwn,
         kOwn,
         {{5, 5, kRed}, {75, 5, kGreen}, {5, 55, kBlue}, {75, 55, kYellow}, {85, 5, kWhite}}},
        {"at a negative position",
         -30,
         -20,
         kOwn,
         kOwn,
         0,
         0,
         kOwn,
         kOwn,
         {{0, 0, kYellow}, {9, 9, kYellow}, {10, 0, kWhite}}},
        {"a source sub-rectangle",
         0,
         0,
         10,
         10,
         25,
         20,
         10,
         10,
         {{0, 0, kYellow}, {9, 9, kYellow}, {10, 10, kWhite}}},
    };
    Ref<Picture> source = Quarters();
    for (const Case& c : cases) {
        // A fresh white destination for each case, so that a white pixel proves nothing was drawn
        // there.
        auto destination = New<Picture>(100, 80);
        destination->Graphics()->DrawPicture(source, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh);
        for (const Point& p : c.points) {
            EXPECT_EQ(PixelAt(*destination, p.x, p.y), p.expected) << c.what << " at " << p.x << "," << p.y;
        }
    }
}

TEST(DrawingTest, DrawingANilPictureRaisesTheNilObjectException) {
    auto destination = New<Picture>(10, 10);
    EXPECT_THROW(destination->Graphics()->DrawPicture(nullptr, 0, 0), NilObjectException);
}

TEST(DrawingTest, ANewPictureIsOpaqueWhiteAndItsSidesLieFrom1To32767) {
    auto picture = New<Picture>(3, 2);
    EXPECT_EQ(picture->Width(), 3);
    EXPECT_EQ(picture->Height(), 2);
    // Read without PixelAt, which would set the alpha byte itself and hide a transparent picture.
    EXPECT_EQ(picture->_Data().Image().pixel(2, 1), kWhite);
    // Zero and 32768 lie just outside the range and are tried on each side, since width and height
    // could be checked separately.
    const std::pair<Integer, Integer> refused[] = {{0, 10}, {10, 0}, {32768, 10}, {10, 32768}, {-5, 10}};
    for (auto [width, height] : refused) {
        try {
            New<Picture>(width, height);
            ADD_FAILURE() << width << "x" << height << " was made";
        } catch (const OutOfBoundsException& e) {
            EXPECT_EQ(e.Message(), "Width/Height needs to be in the range 1-32767");
        }
    }
    // The largest width is allowed; a height of 1 keeps the picture down to 32767 pixels.
    EXPECT_EQ(New<Picture>(32767, 1)->Width(), 32767);
}

TEST(DrawingTest, AGraphicsKeepsItsForeColorFromOneFetchToTheNext) {
    auto picture = New<Picture>(4, 4);
    picture->Graphics()->SetForeColor(RGB(0, 25, 200));
    // Graphics() is fetched again here, so the fill comes out right only if the colour set through
    // the earlier fetch was kept. In hex, 25 is 19 and 200 is C8, which gives 0xFF0019C8.
    picture->Graphics()->FillRect(0, 0, 4, 4);
    EXPECT_EQ(picture->Graphics(), picture->Graphics());
    EXPECT_EQ(PixelAt(*picture, 3, 3), 0xFF0019C8u);
}

// Alpha 128 of 255 transparent: the fill over the whole picture is blended in, not laid down.
TEST(DrawingTest, ATranslucentFillOverTheWholePictureBlendsWithWhatIsThere) {
    auto picture = New<Picture>(4, 4);
    picture->Graphics()->SetForeColor(RGB(0, 25, 200));
    picture->Graphics()->FillRect(0, 0, 4, 4);
    picture->Graphics()->SetForeColor(RGB(255, 255, 255, 128));
    picture->Graphics()->FillRect(0, 0, 4, 4);
    QImage blended(4, 4, QImage::Format_RGB32);
    blended.fill(0xFF0019C8u);
    // RGB's fourth value counts transparency and QColor's counts opacity, so 128 becomes 255 - 128
    // = 127. The expected pixel comes from QPainter, not from a formula, because green works out
    // near 139.5 and would hang on the rounding.
    QPainter(&blended).fillRect(blended.rect(), QColor(255, 255, 255, 127));
    EXPECT_EQ(PixelAt(*picture, 3, 3), blended.pixel(3, 3));
}

TEST(DrawingTest, FillPolygonSkipsEntryZeroAndTakesPairsFromEntryOne) {
    auto picture = New<Picture>(20, 20);
    // Entry 0, the 15, is to be ignored; the corners are (0, 0), (10, 0), (10, 10) and (0, 10).
    // Pairs read from entry 0 would begin with (15, 0) and shift all the others.
    auto points = New<Array<Integer>>(std::initializer_list<Integer>{15, 0, 0, 10, 0, 10, 10, 0, 10});
    picture->Graphics()->SetForeColor(RGB(0, 255, 0));
    picture->Graphics()->FillPolygon(points);
    QImage square(20, 20, QImage::Format_RGB32);
    square.fill(kWhite);
    for (int y = 0; y < 10; ++y) {
        // The square covers pixels 0 to 9; the polygon's edges at 10 are not painted.
        for (int x = 0; x < 10; ++x) square.setPixel(x, y, kGreen);
    }
    // QImage's comparison fails on differing formats even when the colours agree, so the picture
    // is brought to the format of the expected image.
    EXPECT_EQ(picture->_Data().Image().convertToFormat(QImage::Format_RGB32), square)
        << "the square of the corners from entry 1 on, and nothing else";
}

// A picture at scale 2 holds twice the pixels of its size in each direction; drawn at its own size into
// another at scale 2 it is copied pixel for pixel, and a picture at scale 1 is doubled.
TEST(DrawingTest, SizesAreInTheScreensUnitsWhateverThePicturesScale) {
    QImage sharp(8, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y) {
        // Each pixel has a colour of its own, so a copy that scaled or shifted anything would
        // differ from the source.
        for (int x = 0; x < 8; ++x) sharp.setPixel(x, y, qRgb(x * 30, y * 40, 0));
    }
    auto source = New<Picture>(PictureData::FromImage(sharp, 2));
    EXPECT_EQ(source->Width(), 4);
    EXPECT_EQ(source->Height(), 3);
    // QImage leaves a new image's pixels uninitialised, so the check below is confined to the 8 by
    // 6 pixels that the draw covers.
    auto destination = New<Picture>(PictureData::FromImage(QImage(20, 20, QImage::Format_RGB32), 2));
    destination->Graphics()->DrawPicture(source, 0, 0);
    EXPECT_EQ(destination->_Data().Image().copy(0, 0, 8, 6), sharp);

    auto plain = Quarters();
    auto large = New<Picture>(PictureData::FromImage(QImage(100, 80, QImage::Format_RGB32), 2));
    large->Graphics()->DrawPicture(plain, 0, 0);
    // The last pixel of the doubled picture, showing source pixel (39, 29). Drawn without
    // doubling, the picture would end at (39, 29) and not reach it.
    EXPECT_EQ(PixelAt(*large, 79, 59), kYellow) << "40 by 30 units cover 80 by 60 pixels";
}

// out = picture × (255 − m) / 255 + below × m / 255, m the mask pixel's grey level (299 R + 587 G + 114 B) /
// 1000.
TEST(DrawingTest, APictureDrawsThroughItsMaskByTheGreyLevelOfEachMaskPixel) {
    const QRgb below = qRgb(200, 100, 0);
    const QRgb glass = qRgb(0, 25, 200);
    // The grey level is cut, not rounded: green 255 gives 587 × 255 / 1000 = 149.7, so m = 149.
    // Red is then 200 × 149 / 255 = 117, green 25 × 106 / 255 + 100 × 149 / 255 = 69 and blue 200
    // × 106 / 255 = 83. A component of 256 is expected to act like 255.
    const struct {
        const char* what;
        Color mask;
        QRgb expected;
    } cases[] = {
        {"white lets everything below through", RGB(255, 255, 255), below},
        {"the grey 256 counts as 255", RGB(256, 256, 256), below},
        {"black shows the picture alone", RGB(0, 0, 0), glass},
        {"the crack colour, m = 149", RGB(0, 255, 0), qRgb(117, 69, 83)},
        {"the repaint colour, m = 123", RGB(0, 210, 0), qRgb(96, 61, 104)},
        {"the grey 220", RGB(220, 220, 220), qRgb(173, 89, 27)},
    };
    for (const auto& c : cases) {
        auto picture = New<Picture>(4, 4);
        picture->Graphics()->SetForeColor(RGB(0, 25, 200));
        picture->Graphics()->FillRect(0, 0, 4, 4);
        auto mask = New<Picture>(4, 4);
        mask->Graphics()->SetForeColor(c.mask);
        mask->Graphics()->FillRect(0, 0, 4, 4);
        picture->SetMask(mask);
        auto destination = New<Picture>(4, 4);
        destination->Graphics()->SetForeColor(RGB(qRed(below), qGreen(below), qBlue(below)));
        destination->Graphics()->FillRect(0, 0, 4, 4);
        destination->Graphics()->DrawPicture(picture, 0, 0);
        const QRgb out = PixelAt(*destination, 1, 1);
        // One step of tolerance, because the masked picture and its blend with what lies below can
        // each round.
        EXPECT_NEAR(qRed(out), qRed(c.expected), 1) << c.what;
        EXPECT_NEAR(qGreen(out), qGreen(c.expected), 1) << c.what;
        EXPECT_NEAR(qBlue(out), qBlue(c.expected), 1) << c.what;
    }
}

// Each channel through the mask is rounded to the nearest: every value, under the crack colour's m = 149.
TEST(DrawingTest, EveryChannelValueThroughAMaskIsRoundedToTheNearest) {
    auto picture = New<Picture>(256, 1);
    QImage& values = picture->_Data().Image();
    // Column c holds the grey c, so one row covers all 256 channel values.
    for (int c = 0; c < 256; ++c) values.setPixel(c, 0, qRgb(c, c, c));
    auto mask = New<Picture>(256, 1);
    mask->Graphics()->SetForeColor(RGB(0, 255, 0));
    mask->Graphics()->FillRect(0, 0, 256, 1);
    picture->SetMask(mask);
    const QImage seen = picture->_Drawable().Pixels();
    // The raw scan line is read because QImage::pixel would divide the alpha out of a
    // premultiplied pixel again, and the rounding under test would be lost.
    const auto* premultiplied = reinterpret_cast<const QRgb*>(seen.constScanLine(0));
    // 106 is 255 - 149, the part of the picture that shows: c = 100 gives 41.57 and must be 42.
    // Exact halves cannot occur, as 212 × c is even and an odd multiple of 255 is odd.
    for (int c = 0; c < 256; ++c) EXPECT_EQ(qRed(premultiplied[c]), std::lround(c * 106 / 255.0)) << c;
}

// A mask of another size is scaled to the picture: the half-size one's patch at (5, 5) covers (10, 10).
TEST(DrawingTest, WhatIsDrawnIntoAMaskShowsAtTheNextDraw) {
    for (const int maskSide : {20, 10}) {
        auto picture = New<Picture>(20, 20);
        picture->Graphics()->SetForeColor(RGB(0, 0, 0));
        picture->Graphics()->FillRect(0, 0, 20, 20);
        auto mask = New<Picture>(maskSide, maskSide);
        // The mask is set before anything is drawn into it, and SetMask is not called again, so
        // the second draw has to notice the change in the mask by itself.
        picture->SetMask(mask);
        auto destination = New<Picture>(20, 20);
        destination->Graphics()->DrawPicture(picture, 0, 0);
        EXPECT_EQ(PixelAt(*destination, 15, 15), kWhite) << "a white mask lets the white below through";
        mask->Graphics()->SetForeColor(RGB(0, 0, 0));
        // For side 20 the patch covers 10 to 14. For side 10 it covers 5 and 6, since 10 / 4 is 2,
        // and scaled up that is 10 to 13. The pixel checked at (12, 12) lies inside both.
        mask->Graphics()->FillRect(maskSide / 2, maskSide / 2, maskSide / 4, maskSide / 4);
        destination->Graphics()->DrawPicture(picture, 0, 0);
        EXPECT_EQ(PixelAt(*destination, 12, 12), 0xFF000000u)
            << "the black patch drawn into the mask of side " << maskSide << " shows the picture";
        EXPECT_EQ(PixelAt(*destination, 5, 5), kWhite) << maskSide;
    }
}

}  // namespace
}  // namespace platform
