#include <algorithm>
#include <array>

#include "app/Module1.h"
#include "app/VariantSettings.h"
#include "overlay/MW.h"
#include "platform/Screen.h"
#include "platform/Variant.h"
#include "resources/SharedResources.h"

namespace prank {

namespace {

// The colour that the first draw from rd picks: r = 0 to 5 one each, 6 to 14 all white.
constexpr Integer kLastColourDraw = 14;
const std::array<Color, 7> kOpenColours = {
    RGB(256, 0, 0, 0),   RGB(0, 256, 0, 0),   RGB(0, 0, 256, 0),     RGB(256, 256, 0, 0),
    RGB(256, 0, 256, 0), RGB(0, 256, 256, 0), RGB(256, 256, 256, 0),
};

// Slot 0 starts up at 20 a tick, slot 1 down and to the right. Both start beyond their exit bounds, so the
// first tick re-enters them before either is drawn.
constexpr Integer kSlot0FirstStepY = -20;
constexpr Integer kSlot1FirstStep = 15;
constexpr Integer kStartBeyondTheBounds = -300;

const Color kGlassColour = RGB(0, 25, 200, 0);
constexpr Integer kDepth = 32;
constexpr Integer kVolume = 2;

// The first pictures of slot 0 (heading 0) and of slot 1 (heading 3), in the order of cockPic.
constexpr std::array<int, 4> kFirstPictures = {0, 1, 6, 7};

void Fill(const Ref<Picture>& picture, Color colour, Integer width, Integer height) {
    Use(Use(picture).Graphics()).SetForeColor(colour);
    Use(Use(picture).Graphics()).FillRect(0, 0, static_cast<double>(width), static_cast<double>(height));
}

}  // namespace

void MW::Event_Open() {
    rd = New<Random>();

    const Integer w = Use(Screen(0)).Width();
    const Integer h = Use(Screen(0)).Height();

    SetLeft(0);
    SetTop(0);
    SetWidth(w);
    SetHeight(h);
    selfWidth = w;
    selfHeight = h;

    Use(dirX)(0) = 0;
    Use(dirY)(0) = kSlot0FirstStepY;
    Use(dirX)(1) = kSlot1FirstStep;
    Use(dirY)(1) = kSlot1FirstStep;

    const Integer r = Use(rd).InRange(0, kLastColourDraw);
    BGMaskColor = kOpenColours[static_cast<std::size_t>(std::min<Integer>(r, kOpenColours.size() - 1))];

    MakeBackgroundPicture(w, h);
    SetBackdrop(BGpic);
    MakeGlassLayer(w, h);
    MakeInitialMask(w, h);
    Use(BGMask).SetMask(BGMaskBack);
    LoadFirstCreaturePictures();

    Use(cockY)(0) = kStartBeyondTheBounds;
    Use(cockX)(1) = kStartBeyondTheBounds;

    SetVolume(New<Array<Variant>>(std::initializer_list<Variant>{Variant(kVolume)}));
}

void MW::MakeBackgroundPicture(Integer width, Integer height) {
    BGpic = New<Picture>(width, height, kDepth);
    Ref<Graphics> g = Use(BGpic).Graphics();
    const Integer captureWidth = Use(ScreenShot).Width();
    const Integer captureHeight = Use(ScreenShot).Height();
    Use(g).DrawPicture(ScreenShot, 0, 0, static_cast<double>(width), static_cast<double>(height), 0, 0,
                       static_cast<double>(captureWidth), static_cast<double>(captureHeight));
}

void MW::MakeGlassLayer(Integer width, Integer height) {
    BGMask = New<Picture>(width, height, kDepth);
    Fill(BGMask, kGlassColour, width, height);
}

void MW::MakeInitialMask(Integer width, Integer height) {
    BGMaskBack = New<Picture>(width, height, kDepth);
    const Integer grey = variant::kMaskGrey;
    Fill(BGMaskBack, RGB(grey, grey, grey, 0), width, height);
}

void MW::LoadFirstCreaturePictures() {
    for (std::size_t entry = 0; entry < kFirstPictures.size(); ++entry) {
        Use(cockPic)(static_cast<Integer>(entry)) = variant::kCreaturePictures[kFirstPictures[entry]]();
    }
}

}  // namespace prank
