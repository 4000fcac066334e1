// A picture redraws only what changed since the same draw; what changed in between must still show.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "platform/Graphics.h"
#include "platform/Picture.h"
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

// A layer over a base, recomposed into the frame as the animation does it: base whole, then the layer.
struct Scene {
    Ref<Picture> base = New<Picture>(40, 30);
    Ref<Picture> layer = New<Picture>(40, 30);
    Ref<Picture> frame = New<Picture>(40, 30);

    Scene() {
        Fill(base, RGB(200, 100, 0), 0, 0, 40, 30);
        Fill(layer, RGB(0, 25, 200), 0, 0, 40, 30);
        auto mask = New<Picture>(40, 30);
        Fill(mask, RGB(255, 255, 255), 0, 0, 40, 30);
        layer->SetMask(mask);
    }
    void Recompose() {
        frame->Graphics()->DrawPicture(base, 0, 0);
        frame->Graphics()->DrawPicture(layer, 0, 0);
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

// The inner picture's draws all repeat the last frame's: they are still pending when it is drawn itself.
TEST(PictureChangesTest, APictureRecomposedFromARecompositionShowsWhatChangedInItThisFrame) {
    Scene scene;
    auto outer = New<Picture>(40, 30);
    for (int frame = 0; frame < 3; ++frame) {
        Fill(scene.layer->Mask(false), RGB(255 - 100 * frame, 0, 0), 10, 10, 3, 3);
        scene.Recompose();
        outer->Graphics()->DrawPicture(scene.frame, 0, 0);
        EXPECT_EQ(At(outer, 11, 11), At(scene.frame, 11, 11)) << "frame " << frame;
    }
}

}  // namespace
}  // namespace platform
