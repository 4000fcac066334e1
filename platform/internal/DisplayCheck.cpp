#include "DisplayCheck.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

#include "../RuntimeException.h"

namespace platform {

namespace {

bool UsesX11() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (!chosen || !*chosen) return true;
    return std::string(chosen).rfind("xcb", 0) == 0;
}

}  // namespace

struct DisplayCheck::Connection {
    explicit Connection(const char* display) : xcb(xcb_connect(display, nullptr)) {}
    ~Connection() { xcb_disconnect(xcb); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* xcb;
};

DisplayCheck::DisplayCheck() {
    if (!UsesX11()) return;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) throw RuntimeException("no display to show the window on: DISPLAY is not set");
    connection_ = std::make_unique<Connection>(display);
    if (xcb_connection_has_error(connection_->xcb) != 0) {
        throw RuntimeException(std::string("cannot open the display ") + display);
    }
}

DisplayCheck::~DisplayCheck() = default;

}  // namespace platform
