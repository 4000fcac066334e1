#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class XConnection;

// Hands data that is too large for one property to its requestors piece by piece (the INCR
// protocol): the next piece goes out each time the requestor deletes the property it read.
class IncrementalTransfers {
  public:
    using Clock = std::chrono::steady_clock;

    IncrementalTransfers(const XConnection& connection, xcb_atom_t incrType, size_t chunkBytes);

    // Announces the transfer of data (typed dataType) in the requestor's property; the caller then sends
    // the SelectionNotify. data must outlive the transfer.
    void start(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t dataType,
               std::span<const uint8_t> data);

    void onPropertyDeleted(xcb_window_t window, xcb_atom_t property);
    void onWindowGone(xcb_window_t window);

    // Drops transfers whose requestor stopped reading; returns how long until the next one would stall.
    std::optional<std::chrono::milliseconds> expireStalled(Clock::time_point now);

    bool idle() const { return transfers_.empty(); }

  private:
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t dataType;
        std::span<const uint8_t> data;
        size_t sent = 0;
        Clock::time_point lastActivity;
    };

    bool sendNextPiece(Transfer& transfer);
    void forget(xcb_window_t requestor, xcb_atom_t property);
    void stopWatching(xcb_window_t requestor);
    bool watched(xcb_window_t requestor) const;

    const XConnection& connection_;
    xcb_atom_t incrType_;
    size_t chunkBytes_;
    std::vector<Transfer> transfers_;
};
