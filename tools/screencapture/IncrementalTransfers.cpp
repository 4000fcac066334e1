/*
 * Keeps a list of running transfers, at most one for each requestor and property, and moves one
 * forward when its requestor deletes the property. start announces the size, each deletion then
 * sends up to chunkBytes_ bytes, and an empty piece closes the transfer and drops it from the
 * list. Property events stay selected on a requestor while it has a transfer in the list. The
 * caller has to pass in deletions and vanished windows, and call expireStalled to drop silent
 * requestors.
 */
#include "IncrementalTransfers.h"

#include <algorithm>

#include "XConnection.h"

namespace {
// A requestor that reads nothing for this long is taken to have given up.
constexpr std::chrono::milliseconds kStallTimeout{10000};
constexpr uint8_t kFormat8 = 8;
constexpr uint8_t kFormat32 = 32;
}  // namespace

IncrementalTransfers::IncrementalTransfers(const XConnection& connection, xcb_atom_t incrType,
                                           size_t chunkBytes)
    : connection_(connection), incrType_(incrType), chunkBytes_(chunkBytes) {}

void IncrementalTransfers::start(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t dataType,
                                 std::span<const uint8_t> data) {
    // A new request for the same property replaces the running transfer; with two entries,
    // onPropertyDeleted could not tell which one to continue.
    forget(requestor, property);
    // Watch the requestor's properties before it can see (and delete) the INCR announcement.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_.get(), requestor, XCB_CW_EVENT_MASK, &mask);
    // INCR announces a lower bound of the size, so a value capped at 32 bits is still valid.
    const uint32_t size = static_cast<uint32_t>(std::min<size_t>(data.size(), UINT32_MAX));
    xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, requestor, property, incrType_, kFormat32,
                        1, &size);
    transfers_.push_back({requestor, property, dataType, data, 0, Clock::now()});
}

void IncrementalTransfers::onPropertyDeleted(xcb_window_t window, xcb_atom_t property) {
    const auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
        return t.requestor == window && t.property == property;
    });
    if (it == transfers_.end()) return;
    // forget erases the entry that the iterator points to, so it must not be used after this.
    if (!sendNextPiece(*it)) forget(window, property);
}

// Returns false once the closing empty piece has gone out.
bool IncrementalTransfers::sendNextPiece(Transfer& transfer) {
    // With chunkBytes_ at 100 and 250 bytes of data, successive deletions send 100, 100, 50 and
    // then 0 bytes.
    const size_t length = std::min(chunkBytes_, transfer.data.size() - transfer.sent);
    xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property,
                        transfer.dataType, kFormat8, static_cast<uint32_t>(length),
                        transfer.data.data() + transfer.sent);
    transfer.sent += length;
    transfer.lastActivity = Clock::now();
    return length > 0;
}

void IncrementalTransfers::onWindowGone(xcb_window_t window) {
    // The event mask is not reset here, since a request on a destroyed window would only draw an
    // error.
    std::erase_if(transfers_, [&](const Transfer& t) { return t.requestor == window; });
}

std::optional<std::chrono::milliseconds> IncrementalTransfers::expireStalled(Clock::time_point now) {
    std::vector<Transfer> stalled;
    std::erase_if(transfers_, [&](const Transfer& t) {
        if (now - t.lastActivity < kStallTimeout) return false;
        // Copied out because stopWatching searches transfers_, which is not in a consistent state
        // until erase_if has finished.
        stalled.push_back(t);
        return true;
    });
    for (const Transfer& t : stalled) stopWatching(t.requestor);
    if (transfers_.empty()) return std::nullopt;
    const auto oldest = std::min_element(
        transfers_.begin(), transfers_.end(),
        [](const Transfer& a, const Transfer& b) { return a.lastActivity < b.lastActivity; });
    // Rounded up, so that a caller sleeping this long does not wake just before the deadline and
    // find nothing to expire.
    return std::chrono::ceil<std::chrono::milliseconds>(oldest->lastActivity + kStallTimeout - now);
}

void IncrementalTransfers::forget(xcb_window_t requestor, xcb_atom_t property) {
    const auto removed = std::erase_if(
        transfers_, [&](const Transfer& t) { return t.requestor == requestor && t.property == property; });
    if (removed > 0) stopWatching(requestor);
}

void IncrementalTransfers::stopWatching(xcb_window_t requestor) {
    // One event mask serves all transfers to a window, so it is cleared only after the last of
    // them has left the list.
    if (watched(requestor)) return;
    const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(connection_.get(), requestor, XCB_CW_EVENT_MASK, &none);
}

bool IncrementalTransfers::watched(xcb_window_t requestor) const {
    return std::any_of(transfers_.begin(), transfers_.end(),
                       [&](const Transfer& t) { return t.requestor == requestor; });
}
