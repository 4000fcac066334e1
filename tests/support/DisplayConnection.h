#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <QImage>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The test's own client on a test display: paints the screen, sets resources, waits for events and looks
// at the clipboard the way another program would.
class DisplayConnection {
  public:
    explicit DisplayConnection(const std::string& display);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // Makes picture (the screen's size) the root window's content, pixel for pixel, on a 24-bit screen.
    void ShowOnRoot(const QImage& picture);
    void SetResources(const std::string& text);

    // The pid the clipboard's owner wrote on its window; 0 when there is no owner or no pid.
    pid_t ClipboardOwnerPid();
    bool ClipboardOwned();
    // Asks for several targets at once (MULTIPLE); an entry is empty where the owner refused.
    std::vector<std::optional<std::string>> ConvertMultiple(const std::vector<std::string>& targets);

    // From now on the root window's events of the mask (XCB_EVENT_MASK_...) come to this connection too.
    void WatchRoot(uint32_t eventMask);
    // Waits for the next event of the type, passing over the others; nothing when none came in time.
    std::optional<xcb_generic_event_t> WaitForEvent(uint8_t type, std::chrono::milliseconds deadline);
    // Sends the window a press and a release of the key with the modifiers (XCB_MOD_MASK_...) down, as a
    // program typing into a window of its choice does.
    void SendKey(xcb_window_t window, xcb_keysym_t key, uint16_t modifiers);

  private:
    xcb_atom_t Atom(const std::string& name);
    xcb_window_t CreateWindow();
    xcb_keycode_t KeycodeOf(xcb_keysym_t key);
    std::string TakeProperty(xcb_window_t window, xcb_atom_t property);
    void Sync();

    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
};

}  // namespace testsupport
