#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Atoms.h"
#include "IncrementalTransfers.h"

class XConnection;

// Owns the CLIPBOARD selection through a hidden window and answers requests for it with a PNG
// (TARGETS, TIMESTAMP, MULTIPLE and image/png), until another client takes the selection or the
// display goes away.
class ClipboardOwner {
  public:
    ClipboardOwner(const XConnection& connection, const Atoms& atoms);
    ~ClipboardOwner();
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // Takes the selection; throws std::runtime_error when the server does not make us the owner.
    void acquire();

    // Answers requests, queued ones included, with png until the selection is lost.
    void serve(std::vector<uint8_t> png);

  private:
    void createWindow();
    xcb_timestamp_t stampWindow();
    bool dispatch(const xcb_generic_event_t& event);
    void answer(const xcb_selection_request_event_t& request);
    bool convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property);
    bool convertMultiple(xcb_window_t requestor, xcb_atom_t property);
    void replaceProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint8_t format,
                         uint32_t count, const void* data);
    void notify(const xcb_selection_request_event_t& request, xcb_atom_t property);
    bool waitForEvents();

    const XConnection& connection_;
    const Atoms& atoms_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_timestamp_t ownedSince_ = XCB_CURRENT_TIME;
    std::vector<uint8_t> png_;
    size_t chunkBytes_;
    IncrementalTransfers transfers_;
};
