/*
 * Owns the X clipboard and hands a PNG to whoever asks for it. acquire() must come first: it makes
 * the window that owns the selection and notes the time of ownership, against which later requests
 * are judged. serve() then loops over the server's events until another client takes the clipboard
 * or the connection ends. Each request goes from dispatch through answer to convert, which writes
 * the data on the requestor's window before notify tells it the outcome. A picture too large for
 * one request goes to transfers_, which dispatch feeds with property deletions and window errors.
 */
#include "ClipboardOwner.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>

#include "XConnection.h"

namespace {
constexpr uint8_t kFormat8 = 8;
constexpr uint8_t kFormat32 = 32;
// The server sets this bit in events that a client sent with SendEvent; it is masked off before
// types are compared.
constexpr uint8_t kSentEventFlag = 0x80;
constexpr uint8_t kBadWindow = 3;
// Room for 512 (target, property) pairs.
constexpr uint32_t kMaxPairWords = 1024;
// Room for a ChangeProperty request's own fields within the server's request limit.
constexpr size_t kRequestOverhead = 64;
// Larger pieces gain little and tie up server memory per reader.
constexpr size_t kMaxChunkBytes = size_t{8} << 20;
constexpr int16_t kOffScreen = -100;

size_t chunkSizeFor(const XConnection& connection) {
    return std::min(connection.maxRequestBytes() - kRequestOverhead, kMaxChunkBytes);
}
}  // namespace

ClipboardOwner::ClipboardOwner(const XConnection& connection, const Atoms& atoms)
    : connection_(connection),
      atoms_(atoms),
      chunkBytes_(chunkSizeFor(connection)),
      transfers_(connection, atoms[Atoms::Incr], chunkBytes_) {}

// With a broken connection there is nothing to send.
ClipboardOwner::~ClipboardOwner() {
    if (window_ != XCB_WINDOW_NONE && !connection_.broken()) {
        xcb_destroy_window(connection_.get(), window_);
        connection_.flush();
    }
}

void ClipboardOwner::acquire() {
    createWindow();
    ownedSince_ = stampWindow();
    xcb_connection_t* c = connection_.get();
    xcb_set_selection_owner(c, window_, atoms_[Atoms::Clipboard], ownedSince_);
    // SetSelectionOwner has no reply, and the server ignores it without an error when the time
    // does not suit, so only asking for the owner shows whether it worked.
    const auto owner = XConnection::adopt(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atoms_[Atoms::Clipboard]), nullptr));
    if (!owner) throw std::runtime_error("lost the connection to the X server");
    if (owner->owner != window_) throw std::runtime_error("the X server did not hand over the clipboard");
}

void ClipboardOwner::createWindow() {
    xcb_connection_t* c = connection_.get();
    window_ = xcb_generate_id(c);
    // The values must stand in the order of the mask's bits, override-redirect before the event
    // mask. Without the property events stampWindow would wait forever.
    const std::array<uint32_t, 2> values = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};  // override-redirect, events
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, connection_.root(), kOffScreen, kOffScreen, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values.data());
}

// Selection ownership wants a real server time: writing our pid on the window yields one, and tells
// anyone looking at the owner which process serves the clipboard.
xcb_timestamp_t ClipboardOwner::stampWindow() {
    const uint32_t pid = static_cast<uint32_t>(getpid());
    replaceProperty(window_, atoms_[Atoms::NetWmPid], XCB_ATOM_CARDINAL, kFormat32, 1, &pid);
    connection_.flush();
    // Other events are dropped here. No selection request is lost, since the window does not own
    // the clipboard yet.
    for (;;) {
        const auto event = XConnection::adopt(xcb_wait_for_event(connection_.get()));
        if (!event) throw std::runtime_error("lost the connection to the X server");
        if ((event->response_type & ~kSentEventFlag) != XCB_PROPERTY_NOTIFY) continue;
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
        if (notify.window == window_) return notify.time;
    }
}

// The queue is emptied before sleeping because poll() sees only the socket, not the events xcb has
// already read from it. The flush before the wait sends the answers just made; without it a
// requestor could wait for data still in our buffer.
void ClipboardOwner::serve(std::vector<uint8_t> png) {
    png_ = std::move(png);
    for (;;) {
        connection_.flush();
        while (auto event = XConnection::adopt(xcb_poll_for_event(connection_.get()))) {
            if (!dispatch(*event)) return;
        }
        connection_.flush();
        if (!waitForEvents()) return;
    }
}

// Returns false when there is nothing left to serve.
bool ClipboardOwner::dispatch(const xcb_generic_event_t& event) {
    switch (event.response_type & ~kSentEventFlag) {
        case XCB_SELECTION_REQUEST:
            answer(reinterpret_cast<const xcb_selection_request_event_t&>(event));
            return true;
        case XCB_SELECTION_CLEAR:
            // Losing the clipboard itself ends the serving; losing some other selection does not.
            return reinterpret_cast<const xcb_selection_clear_event_t&>(event).selection !=
                   atoms_[Atoms::Clipboard];
        case XCB_PROPERTY_NOTIFY: {
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            // In an incremental transfer the reader deletes the property to ask for the next
            // piece. Events for a new value, which our own writes can cause, are passed over.
            if (notify.state == XCB_PROPERTY_DELETE) transfers_.onPropertyDeleted(notify.window, notify.atom);
            return true;
        }
        case 0: {  // an error, from a requestor that went away in mid-transfer
            const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
            // For this error the resource id is the window that no longer exists.
            if (error.error_code == kBadWindow) transfers_.onWindowGone(error.resource_id);
            return true;
        }
        default:
            return true;
    }
}

// Blocks until the server sends something; false when the connection is gone.
bool ClipboardOwner::waitForEvents() {
    for (;;) {
        if (connection_.broken()) return false;
        const auto stallIn = transfers_.expireStalled(IncrementalTransfers::Clock::now());
        pollfd pfd{connection_.fileDescriptor(), POLLIN, 0};
        // With no stall time to watch, poll() waits without limit. A timeout or an interrupting
        // signal goes round the loop again, so that stalled transfers are looked at anew.
        const int ready = poll(&pfd, 1, stallIn ? static_cast<int>(stallIn->count()) : -1);
        if (ready < 0 && errno != EINTR) return false;
        if (ready > 0) return true;  // a hang-up shows as a broken connection once xcb reads
    }
}

// Server time is a 32-bit count that wraps, so the signed difference decides which time is
// earlier. Owned since 150, a request of time 100 gives -50 and is stale; owned since 0xFFFFFFFB,
// a request of time 5 gives 10 and is served.
void ClipboardOwner::answer(const xcb_selection_request_event_t& request) {
    // Requests from before we took the selection were meant for the previous owner.
    const bool stale =
        request.time != XCB_CURRENT_TIME && static_cast<int32_t>(request.time - ownedSince_) < 0;  // wraps
    if (request.selection != atoms_[Atoms::Clipboard] || stale) {
        notify(request, XCB_ATOM_NONE);
        return;
    }
    // Obsolete requestors leave the property out; they get the data in the target's name.
    const xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
    const bool done = request.target == atoms_[Atoms::Multiple]
                          ? convertMultiple(request.requestor, property)
                          : convert(request.requestor, request.target, property);
    // This comes after the data is written, because the requestor reads the property once
    // notified. A refusal is answered too, with None, so that the requestor does not go on
    // waiting.
    notify(request, done ? property : xcb_atom_t{XCB_ATOM_NONE});
}

// Returns false, with nothing written, for a target that is not on offer. MULTIPLE counts as such
// here, as answer handles it before this point.
bool ClipboardOwner::convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property) {
    if (target == atoms_[Atoms::Targets]) {
        const std::array<xcb_atom_t, 4> targets = {atoms_[Atoms::Targets], atoms_[Atoms::Timestamp],
                                                   atoms_[Atoms::Multiple], atoms_[Atoms::ImagePng]};
        replaceProperty(requestor, property, XCB_ATOM_ATOM, kFormat32, targets.size(), targets.data());
        return true;
    }
    if (target == atoms_[Atoms::Timestamp]) {
        replaceProperty(requestor, property, XCB_ATOM_INTEGER, kFormat32, 1, &ownedSince_);
        return true;
    }
    if (target != atoms_[Atoms::ImagePng]) return false;
    if (png_.size() > chunkBytes_) {
        // True then means only that the transfer has begun: the rest follows as the reader deletes
        // each piece.
        transfers_.start(requestor, property, atoms_[Atoms::ImagePng], png_);
    } else {
        replaceProperty(requestor, property, atoms_[Atoms::ImagePng], kFormat8,
                        static_cast<uint32_t>(png_.size()), png_.data());
    }
    return true;
}

// The requestor lists (target, property) pairs; those we cannot convert get their property set to None.
bool ClipboardOwner::convertMultiple(xcb_window_t requestor, xcb_atom_t property) {
    xcb_connection_t* c = connection_.get();
    const auto cookie =
        xcb_get_property(c, 0, requestor, property, atoms_[Atoms::AtomPair], 0, kMaxPairWords);
    const auto reply = XConnection::adopt(xcb_get_property_reply(c, cookie, nullptr));
    // A property that does not exist comes back with format 0, so this refuses the whole request.
    if (!reply || reply->format != kFormat32) return false;
    const auto* begin = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    std::vector<xcb_atom_t> pairs(begin,
                                  begin + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t));
    // An odd last word has no partner and is dropped: 5 words become 4.
    pairs.resize(pairs.size() / 2 * 2);
    for (size_t i = 0; i < pairs.size(); i += 2) {
        const bool nested = pairs[i] == atoms_[Atoms::Multiple];
        // The checks run from left to right, so convert is not called with None for a property.
        if (nested || pairs[i + 1] == XCB_ATOM_NONE || !convert(requestor, pairs[i], pairs[i + 1])) {
            pairs[i + 1] = XCB_ATOM_NONE;
        }
    }
    // The list goes back so that the requestor sees which pairs failed. If only the second of two
    // does, its property reads None and the request as a whole still succeeds.
    replaceProperty(requestor, property, atoms_[Atoms::AtomPair], kFormat32,
                    static_cast<uint32_t>(pairs.size()), pairs.data());
    return true;
}

// The count is in units of the format, not in bytes: four atoms at format 32 count 4, while a PNG
// at format 8 counts its bytes. The request is not checked here; an error arrives later as an
// event of type 0 in dispatch.
void ClipboardOwner::replaceProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                     uint8_t format, uint32_t count, const void* data) {
    xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, window, property, type, format, count,
                        data);
}

void ClipboardOwner::notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
    xcb_selection_notify_event_t event{};
    event.response_type = XCB_SELECTION_NOTIFY;
    event.time = request.time;
    event.requestor = request.requestor;
    event.selection = request.selection;
    event.target = request.target;
    event.property = property;
    // With an empty event mask the event goes to the client that created the requestor's window.
    xcb_send_event(connection_.get(), 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
}
