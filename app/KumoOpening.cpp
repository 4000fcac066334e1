#include "app/App.h"
#include "app/Module1.h"
#include "app/ScreenCapture.h"
#include "platform/Graphics.h"
#include "platform/Screen.h"
#include "resources/KumoResources.h"

namespace prank {

namespace {

// The web stretched over the whole capture, whatever the two pictures' proportions.
void DrawNet() {
    Ref<Graphics> graphics = Use(ScreenShot).Graphics();
    Ref<Picture> net = Net();
    const Integer screenWidth = Use(Screen(0)).Width();
    const Integer screenHeight = Use(Screen(0)).Height();
    const Integer netWidth = Use(Net()).Width();
    const Integer netHeight = Use(Net()).Height();
    Use(graphics).DrawPicture(net, 0, 0, screenWidth, screenHeight, 0, 0, netWidth, netHeight);
}

}  // namespace

void App::Opening() {
    ScreenCapture::CaptureIntoScreenShot();
    DrawNet();
}

}  // namespace prank
