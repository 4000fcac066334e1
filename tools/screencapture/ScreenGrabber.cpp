/*
 * Fetches a rectangle of the root window as raw server pixels and pairs it with what is needed to
 * decode them. grab takes the pixel layout and row stride from the connection's setup data,
 * requests the image and waits for the reply. The resulting Image owns that reply and converts
 * rows on demand, while failures are thrown before any Image exists.
 */
#include "ScreenGrabber.h"

#include <stdexcept>
#include <string>

namespace {
constexpr uint32_t kAllPlanes = ~0u;
constexpr size_t kBitsPerByte = 8;

// Rows are padded up to a multiple of scanline_pad bits. Five pixels of 24 bits with a pad of 32
// take 120 bits, rounded up to 128, so 16 bytes.
size_t strideOf(int width, const xcb_format_t& format) {
    const size_t pad = format.scanline_pad;
    const size_t bits = static_cast<size_t>(width) * format.bits_per_pixel;
    return (bits + pad - 1) / pad * pad / kBitsPerByte;
}
}  // namespace

ScreenGrabber::Image ScreenGrabber::grab(const PrimaryMonitor::Area& area) const {
    // Checked first: a screen we cannot convert is not worth copying.
    const PixelLayout layout = layoutOfRoot();
    const size_t stride = strideOf(area.width, formatOfRoot());
    xcb_connection_t* c = connection_.get();
    const auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, connection_.root(), area.x, area.y,
                                      area.width, area.height, kAllPlanes);
    xcb_generic_error_t* error = nullptr;
    auto reply = XConnection::adopt(xcb_get_image_reply(c, cookie, &error));
    if (error) {
        // The error is allocated by xcb and ours to free, so its code is copied out first.
        const int code = error->error_code;
        std::free(error);
        throw std::runtime_error("the X server refused to copy the screen (error " + std::to_string(code) +
                                 ")");
    }
    // No reply and no error together mean that the connection itself failed.
    if (!reply) throw std::runtime_error("lost the connection to the X server while copying the screen");
    // Image::rowToRgb steps by stride without checking bounds, so the length must be verified
    // here.
    if (static_cast<size_t>(xcb_get_image_data_length(reply.get())) < stride * area.height) {
        throw std::runtime_error("the X server sent a truncated copy of the screen");
    }
    return Image(std::move(reply), area, stride, layout);
}

PixelLayout ScreenGrabber::layoutOfRoot() const {
    const xcb_screen_t& screen = connection_.screen();
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
             xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t& visual = *visuals.data;
            if (visual.visual_id != screen.root_visual) continue;
            const bool trueColour = visual._class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                                    visual._class == XCB_VISUAL_CLASS_DIRECT_COLOR;
            if (!trueColour) throw std::runtime_error("the screen is not true-colour");
            const bool msbFirst =
                xcb_get_setup(connection_.get())->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
            return PixelLayout(formatOfRoot().bits_per_pixel, msbFirst, visual.red_mask, visual.green_mask,
                               visual.blue_mask);
        }
    }
    throw std::runtime_error("the screen's visual is unknown");
}

const xcb_format_t& ScreenGrabber::formatOfRoot() const {
    const xcb_setup_t* setup = xcb_get_setup(connection_.get());
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
        // Depth and storage size differ: pixels of depth 24 are commonly stored in 32 bits.
        if (it.data->depth == connection_.screen().root_depth) return *it.data;
    }
    throw std::runtime_error("the screen's pixel format is unknown");
}
