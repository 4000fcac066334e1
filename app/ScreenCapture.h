#pragma once

#include "app/Platform.h"
#include "platform/Picture.h"

// The screen capture that App's Opening makes in both deliverables.
namespace prank::ScreenCapture {

// Runs the capture command, takes its picture from the clipboard, makes ScreenShot at the main screen's size
// and draws the capture into it at its own size from the top-left corner.
void CaptureIntoScreenShot();

void RunCaptureCommand();
// The picture on the clipboard, untested: nil when it holds none.
Ref<Picture> TakeCapture();
void MakeScreenShot();
void DrawCapture(const Ref<Picture>& capture);

}  // namespace prank::ScreenCapture
