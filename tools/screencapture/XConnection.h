#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

// Owns the connection to the X server named by DISPLAY. Failures throw std::runtime_error with a
// message fit for the user.
class XConnection {
  public:
    template <typename Reply>
    using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

    XConnection();
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    const xcb_screen_t& screen() const { return *screen_; }
    xcb_window_t root() const { return screen_->root; }
    int fileDescriptor() const { return xcb_get_file_descriptor(connection_); }
    bool broken() const { return xcb_connection_has_error(connection_) != 0; }
    void flush() const { xcb_flush(connection_); }

    // The largest request the server accepts, in bytes.
    size_t maxRequestBytes() const;

    // A string property of the root window, empty when unset (e.g. RESOURCE_MANAGER).
    std::string rootText(xcb_atom_t property) const;

    template <typename Reply>
    static ReplyPtr<Reply> adopt(Reply* reply) {
        return ReplyPtr<Reply>(reply, &std::free);
    }

  private:
    static const xcb_screen_t* findScreen(xcb_connection_t* connection, int number);

    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
};
