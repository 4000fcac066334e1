/*
 * Opens the display, settles on its default screen and answers a few queries about the server. The
 * constructor either leaves both pointers set or throws.
 */
#include "XConnection.h"

#include <cstdlib>
#include <stdexcept>

namespace {
constexpr uint32_t kMaxTextWords = 1u << 20;
constexpr size_t kBytesPerWord = 4;

std::string displayName() {
    const char* name = std::getenv("DISPLAY");
    return name ? name : "";
}
}  // namespace

XConnection::XConnection() {
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_)) {
        // xcb needs a failed connection released as well, and the destructor does not run when the
        // constructor throws.
        xcb_disconnect(connection_);
        connection_ = nullptr;
        throw std::runtime_error("cannot open display '" + displayName() + "'");
    }
    // The screen points into setup data owned by the connection, so it is valid only until the
    // disconnect.
    screen_ = findScreen(connection_, screenNumber);
    if (!screen_) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        throw std::runtime_error("display '" + displayName() + "' has no such screen");
    }
}

XConnection::~XConnection() {
    if (connection_) xcb_disconnect(connection_);
}

size_t XConnection::maxRequestBytes() const {
    return static_cast<size_t>(xcb_get_maximum_request_length(connection_)) * kBytesPerWord;
}

std::string XConnection::rootText(xcb_atom_t property) const {
    // The length is counted in 4-byte words, so at most 4 MiB is read.
    const auto cookie = xcb_get_property(connection_, 0, root(), property, XCB_ATOM_STRING, 0, kMaxTextWords);
    const auto reply = adopt(xcb_get_property_reply(connection_, cookie, nullptr));
    // Format 8 means the value is made of single bytes.
    if (!reply || reply->format != 8) return {};
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(text, static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

const xcb_screen_t* XConnection::findScreen(xcb_connection_t* connection, int number) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i) {
        if (i == number) return it.data;
    }
    return nullptr;
}
