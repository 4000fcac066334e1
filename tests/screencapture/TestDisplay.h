#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <QImage>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The test's own client on a test display: paints the screen, sets resources and monitors, and looks
// at the clipboard the way another program would.
class TestDisplay {
  public:
    struct Monitor {
        std::string name;
        int x, y, width, height;
        bool primary;
    };

    explicit TestDisplay(const std::string& display);
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    int width() const { return screen_->width_in_pixels; }
    int height() const { return screen_->height_in_pixels; }

    // Makes picture (the screen's size) the root window's content.
    void show(const QImage& picture);
    void setResources(const std::string& text);
    void addMonitor(const Monitor& monitor);

    // The pid the clipboard's owner wrote on its window; 0 when there is no owner or no pid.
    pid_t clipboardOwnerPid();
    bool clipboardOwned();

    // Asks for several targets at once (MULTIPLE); an entry is empty where the owner refused.
    std::vector<std::optional<std::string>> convertMultiple(const std::vector<std::string>& targets);

  private:
    xcb_atom_t atom(const std::string& name);
    xcb_window_t createWindow();
    bool waitForSelectionNotify(xcb_window_t window);
    std::string takeProperty(xcb_window_t window, xcb_atom_t property);
    void sync();

    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
};
