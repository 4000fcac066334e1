#pragma once

#include <xcb/xcb.h>

#include <cstdint>

#include "PixelLayout.h"
#include "PrimaryMonitor.h"
#include "XConnection.h"

// Copies an area of the root window, as the server holds it at that moment.
class ScreenGrabber {
  public:
    class Image {
      public:
        Image(XConnection::ReplyPtr<xcb_get_image_reply_t> reply, const PrimaryMonitor::Area& area,
              size_t stride, const PixelLayout& layout)
            : reply_(std::move(reply)),
              width_(area.width),
              height_(area.height),
              stride_(stride),
              layout_(layout) {}

        int width() const { return width_; }
        int height() const { return height_; }
        // Writes row y as 8-bit RGB; safe to call from several threads at once.
        void rowToRgb(int y, uint8_t* rgb) const {
            layout_.toRgb(xcb_get_image_data(reply_.get()) + stride_ * static_cast<size_t>(y), width_, rgb);
        }

      private:
        XConnection::ReplyPtr<xcb_get_image_reply_t> reply_;
        int width_;
        int height_;
        size_t stride_;
        PixelLayout layout_;
    };

    explicit ScreenGrabber(const XConnection& connection) : connection_(connection) {}

    // Throws std::runtime_error for screens it cannot convert, or when the server refuses.
    Image grab(const PrimaryMonitor::Area& area) const;

  private:
    PixelLayout layoutOfRoot() const;
    const xcb_format_t& formatOfRoot() const;

    const XConnection& connection_;
};
