/*
 * Acts as a second X client for the tests: it paints the root window, sets resources and monitors,
 * and asks the clipboard's owner for data. One connection and its first screen, both obtained in
 * the constructor, serve every method. Changes to the screen or the resources end with a round
 * trip, so another program started afterwards finds them in place. Clipboard data is requested
 * through a short-lived window, on which the owner leaves its answers as properties.
 */
#include "TestDisplay.h"

#include <poll.h>
#include <sys/uio.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {
constexpr int kReplyTimeoutMs = 3000;
// Property lengths are asked for in 32-bit words, so this allows 4,194,304 * 4 bytes = 16 MiB.
constexpr uint32_t kMaxPropertyWords = 1u << 22;
// Bytes set aside in each request for the fields that precede the pixels.
constexpr size_t kRequestOverhead = 64;
constexpr uint8_t kSelectionNotify = XCB_SELECTION_NOTIFY;
constexpr double kMmPerPixel = 0.26;

// Not const, because xcb writes the number it gives the extension into this object on first use.
xcb_extension_t randrExtension = {"RANDR", 0};
constexpr uint8_t kRandrQueryVersion = 0;
constexpr uint8_t kRandrSetMonitor = 43;

struct RandrQueryVersion {
    uint8_t major, minor;
    uint16_t length;
    uint32_t majorVersion, minorVersion;
};
// Sent byte for byte, so the order and width of the fields are the protocol's. They add up to 32
// bytes with no padding. xcb fills in major, minor and length.
struct RandrSetMonitor {
    uint8_t major, minor;
    uint16_t length;
    uint32_t window;
    uint32_t name;
    uint8_t primary, automatic;
    uint16_t outputCount;
    int16_t x, y;
    uint16_t width, height;
    uint32_t widthMm, heightMm;
};

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
// xcb hands over replies and events as malloc'ed memory that the caller must free. A null reply is
// accepted and shows as an empty pointer.
template <typename T>
Reply<T> adopt(T* reply) {
    return Reply<T>(reply, &std::free);
}

template <typename Request>
unsigned sendRandr(xcb_connection_t* c, uint8_t opcode, Request& request, bool isVoid) {
    const xcb_protocol_request_t info{1, &randrExtension, opcode, isVoid};
    // xcb_send_request may use the two entries before the one it is given, so the array has three
    // and the request sits in the last.
    iovec parts[3];
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    return xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &info);
}
}  // namespace

TestDisplay::TestDisplay(const std::string& display) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    // xcb_connect returns an object even when it fails, so the error has to be asked for.
    if (xcb_connection_has_error(connection_)) throw std::runtime_error("cannot connect to " + display);
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
}

TestDisplay::~TestDisplay() { xcb_disconnect(connection_); }

// Paints the picture into an off-screen pixmap and makes that the root window's background, so the
// server itself redraws it whenever the root is exposed.
void TestDisplay::show(const QImage& picture) {
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);  // 0xffRRGGBB: the server's layout
    const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, screen_->root_depth, pixmap, screen_->root, width(), height());
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc, pixmap, 0, nullptr);
    const size_t rowBytes = static_cast<size_t>(pixels.width()) * 4;
    // The limit is in 4-byte units. At 3840 pixels a row takes 15,360 bytes, so a limit of
    // 4,194,303 units leaves room for 1092 rows, and a height of 2160 takes two requests.
    const int rowsPerRequest = static_cast<int>(
        (size_t{xcb_get_maximum_request_length(connection_)} * 4 - kRequestOverhead) / rowBytes);
    for (int y = 0; y < pixels.height(); y += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, pixels.height() - y);
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, pixels.width(), rows, 0, y, 0,
                      screen_->root_depth, static_cast<uint32_t>(rowBytes * rows), pixels.constScanLine(y));
    }
    // The server keeps the background's contents for as long as the window needs them, so the
    // pixmap can be freed below.
    xcb_change_window_attributes(connection_, screen_->root, XCB_CW_BACK_PIXMAP, &pixmap);
    // A width and height of 0 reach to the window's far edges, so the whole root is repainted with
    // the new background.
    xcb_clear_area(connection_, 0, screen_->root, 0, 0, 0, 0);
    xcb_free_gc(connection_, gc);
    xcb_free_pixmap(connection_, pixmap);
    sync();
}

void TestDisplay::setResources(const std::string& text) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, screen_->root, XCB_ATOM_RESOURCE_MANAGER,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(text.size()), text.data());
    sync();
}

void TestDisplay::addMonitor(const Monitor& monitor) {
    // Announces RandR 1.5, the version that brought in monitors, before one is set. The reply is
    // waited for and dropped.
    RandrQueryVersion version{0, 0, 0, 1, 5};
    free(
        xcb_wait_for_reply(connection_, sendRandr(connection_, kRandrQueryVersion, version, false), nullptr));
    // Fields left at zero matter too: outputCount 0 says that no output ids follow the request.
    RandrSetMonitor request{};
    request.window = screen_->root;
    request.name = atom(monitor.name);
    request.primary = monitor.primary;
    request.x = static_cast<int16_t>(monitor.x);
    request.y = static_cast<int16_t>(monitor.y);
    request.width = static_cast<uint16_t>(monitor.width);
    request.height = static_cast<uint16_t>(monitor.height);
    // The physical size is cut to whole millimetres: 640 * 0.26 = 166.4 becomes 166.
    request.widthMm = static_cast<uint32_t>(monitor.width * kMmPerPixel);
    request.heightMm = static_cast<uint32_t>(monitor.height * kMmPerPixel);
    // The request has no reply of its own, so xcb_request_check waits until the server has handled
    // it and returns the error, if there is one.
    xcb_generic_error_t* error =
        xcb_request_check(connection_, {sendRandr(connection_, kRandrSetMonitor, request, true)});
    if (error) {
        free(error);
        throw std::runtime_error("the server refused the monitor " + monitor.name);
    }
}

bool TestDisplay::clipboardOwned() {
    const auto owner = adopt(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atom("CLIPBOARD")), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

// Relies on the owner having put its pid on its window as _NET_WM_PID. Returns 0 when nobody owns
// the clipboard or the property is not exactly one 32-bit value.
pid_t TestDisplay::clipboardOwnerPid() {
    const auto owner = adopt(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atom("CLIPBOARD")), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE) return 0;
    const auto cookie =
        xcb_get_property(connection_, 0, owner->owner, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1);
    const auto reply = adopt(xcb_get_property_reply(connection_, cookie, nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 4) return 0;
    return static_cast<pid_t>(*static_cast<const uint32_t*>(xcb_get_property_value(reply.get())));
}

// Asks for several targets in one MULTIPLE request. The results keep the order of targets, and one
// that the owner refused stays empty. Throws when no notification arrives in time.
std::vector<std::optional<std::string>> TestDisplay::convertMultiple(
    const std::vector<std::string>& targets) {
    const xcb_window_t window = createWindow();
    std::vector<xcb_atom_t> pairs;
    // The list holds pairs of a target and the property for its answer. Each target gets its own
    // property, such as SCREENCAPTURE_TEST_0 for the first, so that answers do not overwrite each
    // other.
    for (size_t i = 0; i < targets.size(); ++i) {
        pairs.push_back(atom(targets[i]));
        pairs.push_back(atom("SCREENCAPTURE_TEST_" + std::to_string(i)));
    }
    const xcb_atom_t list = atom("SCREENCAPTURE_TEST_LIST");
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, list, atom("ATOM_PAIR"), 32,
                        static_cast<uint32_t>(pairs.size()), pairs.data());
    xcb_convert_selection(connection_, window, atom("CLIPBOARD"), atom("MULTIPLE"), list, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    std::vector<std::optional<std::string>> results(targets.size());
    // The properties are complete only once the notification has come, so nothing is read before
    // it.
    if (!waitForSelectionNotify(window)) throw std::runtime_error("no answer to MULTIPLE");

    const auto reply = adopt(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, list, XCB_ATOM_ANY, 0, kMaxPropertyWords),
        nullptr));
    const auto* answered = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // Bytes to atoms to pairs: three targets come back as 24 bytes, 24 / 4 / 2 = 3.
    const size_t count =
        static_cast<size_t>(xcb_get_property_value_length(reply.get())) / sizeof(xcb_atom_t) / 2;
    for (size_t i = 0; i < std::min(count, targets.size()); ++i) {
        // The owner marks a refused target by setting the property of its pair to None.
        if (answered[2 * i + 1] != XCB_ATOM_NONE) results[i] = takeProperty(window, answered[2 * i + 1]);
    }
    xcb_destroy_window(connection_, window);
    sync();
    return results;
}

xcb_atom_t TestDisplay::atom(const std::string& name) {
    const auto reply = adopt(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.c_str()),
        nullptr));
    if (!reply) throw std::runtime_error("lost the test's X connection");
    return reply->atom;
}

// The window is never mapped; it only receives answers. No event mask is needed, since a
// notification sent with an empty mask goes to the client that created the window.
xcb_window_t TestDisplay::createWindow() {
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    return window;
}

bool TestDisplay::waitForSelectionNotify(xcb_window_t window) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // Queued events are drained before poll, because xcb may already have read them from the
        // socket, and poll would then report nothing.
        while (const auto event = adopt(xcb_poll_for_event(connection_))) {
            // The top bit marks an event sent by another client, as selection notifications are,
            // so it is masked off before the comparison.
            if ((event->response_type & 0x7f) != kSelectionNotify) continue;
            if (reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->requestor == window)
                return true;
        }
        pollfd pfd{xcb_get_file_descriptor(connection_), POLLIN, 0};
        // Waits at most 50 ms at a time, so the deadline is looked at regularly even when nothing
        // arrives.
        poll(&pfd, 1, 50);
    }
    return false;
}

std::string TestDisplay::takeProperty(xcb_window_t window, xcb_atom_t property) {
    // The 1 has the server delete the property once it has been read to its end.
    const auto reply = adopt(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 1, window, property, XCB_ATOM_ANY, 0, kMaxPropertyWords),
        nullptr));
    if (!reply) return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());  // in bytes
    return std::string(data, static_cast<size_t>(length));
}

// The server handles one connection's requests in order, so the reply to this small query shows
// that everything sent before it has been carried out.
void TestDisplay::sync() {
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}
