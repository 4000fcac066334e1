// A picture redraws only what changed since the same draw; what changed in between must still show.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/internal/ChangeLog.h"
#include "platform/internal/PictureData.h"

namespace platform {
namespace {

void Fill(const Ref<Picture>& picture, Color colour, double x, double y, double width, double height) {
    picture->Graphics()->SetForeColor(colour);
    picture->Graphics()->FillRect(x, y, width, height);
}

QRgb At(const Ref<Picture>& picture, int x, int y) {
    return picture->_Data().Pixels().pixel(x, y) | 0xFF000000;
}

// A layer over a base, recomposed into the frame as the animation does it: base whole, then the layer, then
// a sprite of the base's colour at (20, 10).
struct Scene {
    Ref<Picture> base = New<Picture>(40, 30);
    Ref<Picture> layer = New<Picture>(40, 30);
    Ref<Picture> sprite = New<Picture>(10, 10);
    Ref<Picture> frame = New<Picture>(40, 30);

    Scene() {
        Fill(base, RGB(200, 100, 0), 0, 0, 40, 30);
        Fill(layer, RGB(0, 25, 200), 0, 0, 40, 30);
        auto mask = New<Picture>(40, 30);
        Fill(mask, RGB(255, 255, 255), 0, 0, 40, 30);
        layer->SetMask(mask);
        Fill(sprite, RGB(200, 100, 0), 0, 0, 10, 10);
    }
    void Recompose() {
        frame->Graphics()->DrawPicture(base, 0, 0);
        frame->Graphics()->DrawPicture(layer, 0, 0);
        frame->Graphics()->DrawPicture(sprite, 20, 10);
    }
};

TEST(PictureChangesTest, ARecompositionShowsWhatChangedInItsLayersSinceTheLastOne) {
    const QRgb glass = qRgb(0, 25, 200);
    const struct {
        const char* what;
        std::function<void(Scene&)> change;
        int x, y;
        QRgb expected;
    } cases[] = {
        {"the base drawn into", [](Scene& s) { Fill(s.base, RGB(0, 255, 0), 5, 5, 4, 4); }, 6, 6,
         qRgb(0, 255, 0)},
        {"the base's pixels written", [](Scene& s) { s.base->_Data().Image().setPixel(7, 8, qRgb(1, 2, 3)); },
         7, 8, qRgb(1, 2, 3)},
        {"the mask cracked", [](Scene& s) { Fill(s.layer->Mask(false), RGB(0, 0, 0), 10, 10, 3, 3); }, 11, 11,
         glass},
        {"the layer drawn into under an open mask",
         [](Scene& s) {
             Fill(s.layer->Mask(false), RGB(0, 0, 0), 0, 0, 40, 30);
             s.Recompose();
             Fill(s.layer, RGB(9, 9, 9), 30, 20, 5, 5);
         },
         31, 21, qRgb(9, 9, 9)},
        {"a new mask",
         [](Scene& s) {
             auto black = New<Picture>(40, 30);
             Fill(black, RGB(0, 0, 0), 0, 0, 40, 30);
             s.layer->SetMask(black);
         },
         39, 29, glass},
        {"the sprite drawn into", [](Scene& s) { Fill(s.sprite, RGB(9, 9, 9), 2, 3, 1, 1); }, 22, 13,
         qRgb(9, 9, 9)},
    };
    for (const auto& c : cases) {
        Scene scene;
        scene.Recompose();
        EXPECT_EQ(At(scene.frame, c.x, c.y), qRgb(200, 100, 0)) << c.what << ": before";
        c.change(scene);
        scene.Recompose();
        EXPECT_EQ(At(scene.frame, c.x, c.y), c.expected) << c.what;
    }
}

// The inner picture's draws all repeat the last frame's: they are still pending when it is drawn itself,
// as it is or through a mask that shows it all.
TEST(PictureChangesTest, APictureRecomposedFromARecompositionShowsWhatChangedInItThisFrame) {
    for (const bool masked : {false, true}) {
        Scene scene;
        if (masked) {
            auto open = New<Picture>(40, 30);
            Fill(open, RGB(0, 0, 0), 0, 0, 40, 30);
            scene.frame->SetMask(open);
        }
        auto outer = New<Picture>(40, 30);
        for (int frame = 0; frame < 3; ++frame) {
            Fill(scene.layer->Mask(false), RGB(255 - 100 * frame, 0, 0), 10, 10, 3, 3);
            scene.Recompose();
            outer->Graphics()->DrawPicture(scene.frame, 0, 0);
            EXPECT_EQ(At(outer, 11, 11), At(scene.frame, 11, 11))
                << (masked ? "masked, " : "") << "frame " << frame;
        }
    }
}

// Only the right half of the sprite shows, and it is drawn twice its size, smoothed: the pixel changed at
// its hidden edge bleeds into the frame beyond its own landing.
TEST(PictureChangesTest, APictureDrawnFromOneWithAScaledMaskedLayerHoldsItExactly) {
    auto base = New<Picture>(40, 30);
    Fill(base, RGB(200, 100, 0), 0, 0, 40, 30);
    auto sprite = New<Picture>(10, 10);
    Fill(sprite, RGB(0, 25, 200), 0, 0, 10, 10);
    auto mask = New<Picture>(10, 10);
    Fill(mask, RGB(0, 0, 0), 5, 0, 5, 10);
    sprite->SetMask(mask);
    auto frame = New<Picture>(40, 30);
    auto outer = New<Picture>(40, 30);
    for (int round = 0; round < 3; ++round) {
        if (round == 2) Fill(sprite, RGB(255, 0, 0), 5, 5, 1, 1);
        frame->Graphics()->DrawPicture(base, 0, 0);
        frame->Graphics()->DrawPicture(sprite, 10, 5, 20, 20);
        outer->Graphics()->DrawPicture(frame, 0, 0);
        EXPECT_EQ(outer->_Data().Pixels(), frame->_Data().Pixels()) << "round " << round;
    }
}

// The frame's draws all repeat the last frame's, the base changed where they are still to be made again.
TEST(PictureChangesTest, PendingDrawsAreMadeBeforeTheFramesPixelsAreTakenOrTheirSourceChanges) {
    const QRgb green = qRgb(0, 255, 0);
    const struct {
        const char* what;
        std::function<QRgb(Scene&)> frameAt78;  // the frame's pixel at (7, 8) after the change
    } cases[] = {
        {"the frame's pixels taken",
         [](Scene& s) { return s.frame->_Data().Image().pixel(7, 8) | 0xFF000000; }},
        {"the base's pixels written",
         [](Scene& s) {
             s.base->_Data().Image().setPixel(7, 8, qRgb(1, 2, 3));
             return At(s.frame, 7, 8);
         }},
        {"the base drawn into",
         [](Scene& s) {
             Fill(s.base, RGB(1, 2, 3), 7, 8, 1, 1);
             return At(s.frame, 7, 8);
         }},
        {"another picture's draws of the base left pending, then the base's pixels written",
         [](Scene& s) {
             auto other = New<Picture>(40, 30);
             for (int draw = 0; draw < 2; ++draw) other->Graphics()->DrawPicture(s.base, 0, 0);
             s.base->_Data().Image().setPixel(7, 8, qRgb(1, 2, 3));
             return At(s.frame, 7, 8);
         }},
    };
    for (const auto& c : cases) {
        Scene scene;
        scene.Recompose();
        Fill(scene.base, RGB(0, 255, 0), 5, 5, 4, 4);
        scene.Recompose();
        EXPECT_EQ(c.frameAt78(scene), green) << c.what;
    }
}

// Each version changes one pixel of its own; a reader gets every one after its version, and no more while
// the log still reaches back to it.
TEST(PictureChangesTest, AChangeLogGivesWhatChangedAfterAVersionAndAllOnceItNoLongerReachesBack) {
    const QRect everything(0, 0, 100, 1);
    ChangeLog log;
    for (int pixel = 0; pixel < 40; ++pixel) log.Add(QRect(pixel, 0, 1, 1));
    for (int version = 0; version <= 40; ++version) {
        const QRegion changed = log.Since(static_cast<std::uint64_t>(version), everything);
        EXPECT_TRUE((QRegion(version, 0, 40 - version, 1) - changed).isEmpty())
            << "after version " << version;
    }
    EXPECT_EQ(log.Since(37, everything), QRegion(37, 0, 3, 1));
    EXPECT_TRUE(log.Since(40, everything).isEmpty());
}

}  // namespace
}  // namespace platform
