#include "app/App.h"
#include "app/ScreenCapture.h"

namespace prank {

// The capture alone: nothing is drawn over it.
void App::Opening() { ScreenCapture::CaptureIntoScreenShot(); }

}  // namespace prank
