/*
 * Acts as a separate X client over one xcb connection, to prepare a test screen and to observe
 * what other clients do on it. Requests are only buffered by xcb, so the methods that change the
 * screen, its properties or event masks finish with a round trip through Sync. Queries block for
 * their reply and hold it in a pointer that frees it. Events come through a single queue that
 * WaitForEvent drains, and those it passes over are lost to later calls.
 */
#include "DisplayConnection.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace testsupport {

namespace {

using namespace std::chrono_literals;

constexpr auto kReplyTimeout = 3s;
// Property lengths are requested in 32-bit units, so this allows 16 MiB.
constexpr uint32_t kMaxPropertyWords = 1u << 22;
// Bytes left free in each image request for the header in front of the pixels.
constexpr size_t kRequestOverhead = 64;

// xcb allocates replies with malloc, so free has to be the deleter.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T>
Reply<T> Adopt(T* reply) {
    return Reply<T>(reply, &std::free);
}

// The result is clamped at zero because a negative timeout would make poll wait without limit.
int MillisecondsUntil(std::chrono::steady_clock::time_point end) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(left.count(), 0));
}

}  // namespace

DisplayConnection::DisplayConnection(const std::string& display) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    // xcb_connect returns a connection object even on failure, and that object still has to be
    // disconnected. The destructor does not run when a constructor throws, so it is done here.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        throw std::runtime_error("cannot connect to " + display);
    }
    // This is the first screen of the setup data, which belongs to the connection: the pointer is
    // valid until the disconnect.
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
}

DisplayConnection::~DisplayConnection() { xcb_disconnect(connection_); }

// The picture is drawn into a pixmap that becomes the root's background, so the server can repaint
// it by itself wherever the root is exposed.
void DisplayConnection::ShowOnRoot(const QImage& picture) {
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);  // 0xffRRGGBB: the server's layout
    const uint16_t width = screen_->width_in_pixels;
    const uint16_t height = screen_->height_in_pixels;
    const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, screen_->root_depth, pixmap, screen_->root, width, height);
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc, pixmap, 0, nullptr);
    const size_t rowBytes = static_cast<size_t>(pixels.width()) * 4;
    // The picture goes over in bands of whole rows that fit one request. The maximum is counted in
    // 4-byte units: with 65535 units and a width of 1920, (262140 - 64) / 7680 gives 34 rows.
    const int rowsPerRequest = static_cast<int>(
        (size_t{xcb_get_maximum_request_length(connection_)} * 4 - kRequestOverhead) / rowBytes);
    for (int y = 0; y < pixels.height(); y += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, pixels.height() - y);
        // Rows of 4-byte pixels need no padding, so a band is one contiguous block starting at row
        // y.
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, pixels.width(), rows, 0, y, 0,
                      screen_->root_depth, static_cast<uint32_t>(rowBytes * rows), pixels.constScanLine(y));
    }
    xcb_change_window_attributes(connection_, screen_->root, XCB_CW_BACK_PIXMAP, &pixmap);
    // Setting the background alone repaints nothing. A width and height of 0 reach to the window's
    // far edges, so this clears the whole root to the new pixmap.
    xcb_clear_area(connection_, 0, screen_->root, 0, 0, 0, 0);
    xcb_free_gc(connection_, gc);
    // The server keeps the pixmap as long as the background uses it; only our name for it goes.
    xcb_free_pixmap(connection_, pixmap);
    Sync();
}

// Replaces the whole property, so resources set earlier do not add up with these.
void DisplayConnection::SetResources(const std::string& text) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, screen_->root, XCB_ATOM_RESOURCE_MANAGER,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(text.size()), text.data());
    Sync();
}

bool DisplayConnection::ClipboardOwned() {
    const auto owner = Adopt(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, Atom("CLIPBOARD")), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

pid_t DisplayConnection::ClipboardOwnerPid() {
    const auto owner = Adopt(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, Atom("CLIPBOARD")), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE) return 0;
    const auto cookie =
        xcb_get_property(connection_, 0, owner->owner, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1);
    const auto reply = Adopt(xcb_get_property_reply(connection_, cookie, nullptr));
    // One 32-bit item was asked for, so a pid gives exactly 4 bytes, while a window without the
    // property gives 0.
    if (!reply || xcb_get_property_value_length(reply.get()) != 4) return 0;
    return static_cast<pid_t>(*static_cast<const uint32_t*>(xcb_get_property_value(reply.get())));
}

// Builds a list of atom pairs, each a target and the property that is to receive its value, and
// names that list in the MULTIPLE request. The targets A and B give A, TEST_TARGET_0, B,
// TEST_TARGET_1. The owner answers in the same list, with None in place of the property where it
// refused. Throws when no answer comes in time.
std::vector<std::optional<std::string>> DisplayConnection::ConvertMultiple(
    const std::vector<std::string>& targets) {
    const xcb_window_t window = CreateWindow();
    std::vector<xcb_atom_t> pairs;
    for (size_t i = 0; i < targets.size(); ++i) {
        pairs.push_back(Atom(targets[i]));
        pairs.push_back(Atom("TEST_TARGET_" + std::to_string(i)));
    }
    const xcb_atom_t list = Atom("TEST_TARGET_LIST");
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, list, Atom("ATOM_PAIR"), 32,
                        static_cast<uint32_t>(pairs.size()), pairs.data());
    xcb_convert_selection(connection_, window, Atom("CLIPBOARD"), Atom("MULTIPLE"), list, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    std::vector<std::optional<std::string>> results(targets.size());
    if (!WaitForEvent(XCB_SELECTION_NOTIFY, kReplyTimeout)) throw std::runtime_error("no answer to MULTIPLE");

    const auto reply = Adopt(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, list, XCB_ATOM_ANY, 0, kMaxPropertyWords),
        nullptr));
    if (!reply) throw std::runtime_error("lost the test's X connection");
    const auto* answered = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // Two atoms make a pair, so 16 bytes are 2 pairs. The owner may have rewritten the list, so
    // the loop below stops at the shorter of its length and ours.
    const size_t count =
        static_cast<size_t>(xcb_get_property_value_length(reply.get())) / sizeof(xcb_atom_t) / 2;
    for (size_t i = 0; i < std::min(count, targets.size()); ++i) {
        if (answered[2 * i + 1] != XCB_ATOM_NONE) results[i] = TakeProperty(window, answered[2 * i + 1]);
    }
    xcb_destroy_window(connection_, window);
    Sync();
    return results;
}

// Replaces the mask this connection had on the root and leaves those of other clients alone. After
// the round trip, events from then on are reported.
void DisplayConnection::WatchRoot(uint32_t eventMask) {
    xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &eventMask);
    Sync();
}

std::optional<xcb_generic_event_t> DisplayConnection::WaitForEvent(uint8_t type,
                                                                   std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        // Replies may already have brought the event in: take what is queued before waiting on the socket.
        while (const auto event = Adopt(xcb_poll_for_event(connection_))) {
            // The top bit marks events made with SendEvent; masking it off lets real and sent ones
            // match alike.
            if ((event->response_type & 0x7f) == type) return *event;
        }
        // Checked only after the queue is drained, so an event that is already there is returned
        // even with a deadline of zero.
        if (xcb_connection_has_error(connection_) || std::chrono::steady_clock::now() >= end) {
            return std::nullopt;
        }
        pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
        poll(&socket, 1, MillisecondsUntil(end));
    }
}

void DisplayConnection::SendKey(xcb_window_t window, xcb_keysym_t key, uint16_t modifiers) {
    for (const uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
        xcb_key_press_event_t event{};
        // Press and release share one layout, so the same struct serves both.
        event.response_type = type;
        event.detail = KeycodeOf(key);
        event.root = screen_->root;
        event.event = window;
        event.state = modifiers;
        event.same_screen = 1;
        xcb_send_event(connection_, 1, window, XCB_EVENT_MASK_KEY_PRESS,
                       reinterpret_cast<const char*>(&event));
    }
    Sync();
}

// Searches the server's keyboard table, which has a fixed number of keysyms for each keycode.
// Throws when the keysym is not in it.
xcb_keycode_t DisplayConnection::KeycodeOf(xcb_keysym_t key) {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const uint8_t count = setup->max_keycode - setup->min_keycode + 1;
    const auto mapping = Adopt(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr));
    if (!mapping) throw std::runtime_error("lost the test's X connection");
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    const auto found = std::find(keysyms, keysyms + length, key);
    if (found == keysyms + length) throw std::runtime_error("no key gives the keysym " + std::to_string(key));
    // The division drops the column: with a lowest keycode of 8 and 4 keysyms per keycode, index
    // 121 gives 8 + 30 = 38. A shifted keysym thus yields its plain key, and the caller must pass
    // the modifier.
    return static_cast<xcb_keycode_t>(setup->min_keycode + (found - keysyms) / mapping->keysyms_per_keycode);
}

// The 0 for only-if-exists makes the server create an unknown name, so the result is a usable
// atom.
xcb_atom_t DisplayConnection::Atom(const std::string& name) {
    const auto reply = Adopt(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.c_str()),
        nullptr));
    if (!reply) throw std::runtime_error("lost the test's X connection");
    return reply->atom;
}

// The window is never mapped; it only serves as requestor and as a holder of properties.
xcb_window_t DisplayConnection::CreateWindow() {
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    return window;
}

// Reading also deletes the property, provided it was read to its end. A missing property and an
// empty one both give an empty string.
std::string DisplayConnection::TakeProperty(xcb_window_t window, xcb_atom_t property) {
    const auto reply = Adopt(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 1, window, property, XCB_ATOM_ANY, 0, kMaxPropertyWords),
        nullptr));
    if (!reply) return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());  // in bytes
    return std::string(data, static_cast<size_t>(length));
}

// The server handles a connection's requests in order, so the reply to this small query proves
// that the earlier ones were processed. On a lost connection the reply is null, which free
// accepts.
void DisplayConnection::Sync() {
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

}  // namespace testsupport
