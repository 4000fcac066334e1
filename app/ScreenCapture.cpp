/*
 * Fills ScreenShot with a picture of the main screen, by way of the clipboard. The command must
 * have run before the clipboard is read, and ScreenShot must exist before the capture is drawn
 * into it, which fixes the order of the steps in CaptureIntoScreenShot.
 */
#include "app/ScreenCapture.h"

#include "app/Module1.h"
#include "platform/Clipboard.h"
#include "platform/Graphics.h"
#include "platform/Screen.h"
#include "platform/Shell.h"

namespace prank::ScreenCapture {

namespace {
// -c sends the capture to the clipboard instead of a file, and -x keeps the capture sound off.
constexpr const char* kCaptureCommand = "screencapture -c -x";
constexpr Integer kDepth = 32;
constexpr double kOwnSize = Graphics::kOwnSize;
}  // namespace

void CaptureIntoScreenShot() {
    RunCaptureCommand();
    Ref<Picture> capture = TakeCapture();
    MakeScreenShot();
    DrawCapture(capture);
}

// Neither the command's output nor its status is read: a failed capture shows as whatever the clipboard
// holds.
void RunCaptureCommand() {
    Ref<Shell> shell = New<Shell>();
    Use(shell).Execute(kCaptureCommand);
    Use(shell).Close();
}

Ref<Picture> TakeCapture() {
    Ref<Clipboard> clipboard = New<Clipboard>();
    Ref<Picture> capture = Use(clipboard).Picture();
    Use(clipboard).Close();
    return capture;
}

void MakeScreenShot() {
    const Integer width = Use(Screen(0)).Width();
    const Integer height = Use(Screen(0)).Height();
    ScreenShot = New<Picture>(width, height, kDepth);
}

void DrawCapture(const Ref<Picture>& capture) {
    Ref<Graphics> graphics = Use(ScreenShot).Graphics();
    Use(graphics).DrawPicture(capture, 0, 0, kOwnSize, kOwnSize, 0, 0, kOwnSize, kOwnSize);
}

}  // namespace prank::ScreenCapture
