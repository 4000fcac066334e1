/*
 * Asks the RandR extension for its monitors and turns the chosen entry into an area within the
 * root window. find checks the version, picks a monitor and clips it, and falls back to the whole
 * root window, without a name, when a step yields nothing usable. Requests and replies are plain
 * structs that mirror the wire layout, so the order and size of their members must not change.
 */
#include "PrimaryMonitor.h"

#include <sys/uio.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstring>

#include "XConnection.h"

// Debian's base xcb package ships no RandR binding, so the two requests needed are spelled out here.
namespace {
// Cannot be const: xcb stores the id it assigns to the extension in the second member. Both the
// presence check and the requests must use this same object.
xcb_extension_t randrExtension = {"RANDR", 0};

constexpr uint8_t kQueryVersionOpcode = 0;
constexpr uint8_t kGetMonitorsOpcode = 42;
constexpr uint32_t kWantedMajor = 1;
constexpr uint32_t kWantedMinor = 5;

// xcb_send_request fills in the opcodes and the length of a request, so callers set only the
// members after them.
struct QueryVersionRequest {
    uint8_t majorOpcode, minorOpcode;
    uint16_t length;
    uint32_t majorVersion, minorVersion;
};
struct QueryVersionReply {
    uint8_t responseType, pad0;
    uint16_t sequence;
    uint32_t length;
    uint32_t majorVersion, minorVersion;
};
struct GetMonitorsRequest {
    uint8_t majorOpcode, minorOpcode;
    uint16_t length;
    uint32_t window;
    uint8_t activeOnly, pad[3];
};
struct GetMonitorsReply {
    uint8_t responseType, pad0;
    uint16_t sequence;
    uint32_t length;
    uint32_t timestamp, monitorCount, outputCount;
    uint8_t pad1[12];
};
struct MonitorInfo {
    uint32_t name;
    uint8_t primary, automatic;
    uint16_t outputCount;
    int16_t x, y;
    uint16_t width, height;
    uint32_t widthMm, heightMm;
};
// pickMonitor steps through the reply by these sizes, so padding added by a compiler would make it
// read the wrong bytes.
static_assert(sizeof(GetMonitorsReply) == 32 && sizeof(MonitorInfo) == 24);

// Sends one request and blocks until its answer comes. Returns null on an error or a lost
// connection; otherwise the caller owns the reply, which xcb allocated with malloc.
template <typename Request>
void* roundTrip(const XConnection& connection, uint8_t opcode, Request& request) {
    // The request is a single part, and the final 0 says that a reply is expected.
    const xcb_protocol_request_t info{1, &randrExtension, opcode, 0};
    iovec parts[3];  // xcb_send_request needs two spare slots in front
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    const unsigned sequence = xcb_send_request(connection.get(), XCB_REQUEST_CHECKED, parts + 2, &info);
    xcb_generic_error_t* error = nullptr;
    void* reply = xcb_wait_for_reply(connection.get(), sequence, &error);
    std::free(error);
    return reply;
}
}  // namespace

PrimaryMonitor::Area PrimaryMonitor::find(const XConnection& connection) {
    const xcb_screen_t& screen = connection.screen();
    Area area{0, 0, screen.width_in_pixels, screen.height_in_pixels, {}};
    Area monitor;
    if (!hasMonitorList(connection) || !pickMonitor(connection, monitor)) return area;
    monitor = clippedToRoot(connection, monitor);
    // A monitor lying wholly outside the root window is clipped to zero size and counts as not
    // found.
    return monitor.width > 0 && monitor.height > 0 ? monitor : area;
}

bool PrimaryMonitor::hasMonitorList(const XConnection& connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection.get(), &randrExtension);
    if (!extension || !extension->present) return false;
    QueryVersionRequest request{};
    request.majorVersion = kWantedMajor;
    request.minorVersion = kWantedMinor;
    const auto reply = XConnection::adopt(
        static_cast<QueryVersionReply*>(roundTrip(connection, kQueryVersionOpcode, request)));
    if (!reply) return false;
    // 1.4 is refused, while 1.5 and 2.0 pass.
    return reply->majorVersion > kWantedMajor ||
           (reply->majorVersion == kWantedMajor && reply->minorVersion >= kWantedMinor);
}

bool PrimaryMonitor::pickMonitor(const XConnection& connection, Area& area) {
    GetMonitorsRequest request{};
    request.window = connection.root();
    request.activeOnly = 1;
    const auto reply = XConnection::adopt(
        static_cast<GetMonitorsReply*>(roundTrip(connection, kGetMonitorsOpcode, request)));
    if (!reply || reply->monitorCount == 0) return false;

    const auto* cursor = reinterpret_cast<const uint8_t*>(reply.get() + 1);
    // A reply's length counts the 4-byte units that follow its first 32 bytes.
    const uint8_t* const end =
        reinterpret_cast<const uint8_t*>(reply.get()) + sizeof(GetMonitorsReply) + size_t{reply->length} * 4;
    MonitorInfo chosen{};
    // The bounds check stops the walk if monitorCount promises more entries than the reply holds.
    for (uint32_t i = 0; i < reply->monitorCount && cursor + sizeof(MonitorInfo) <= end; ++i) {
        MonitorInfo info;
        std::memcpy(&info, cursor, sizeof info);
        // The first monitor is the fallback; a primary one found later replaces it and ends the
        // search.
        if (i == 0 || info.primary) chosen = info;
        if (info.primary) break;
        // Each entry is followed by its output ids, 4 bytes each, so one with 2 outputs takes 24 +
        // 8 = 32 bytes.
        cursor += sizeof(MonitorInfo) + size_t{info.outputCount} * 4;
    }
    if (chosen.width == 0 || chosen.height == 0) return false;
    area = {chosen.x, chosen.y, chosen.width, chosen.height, atomName(connection, chosen.name)};
    return true;
}

std::string PrimaryMonitor::atomName(const XConnection& connection, uint32_t atom) {
    if (atom == XCB_ATOM_NONE) return {};
    const auto reply = XConnection::adopt(
        xcb_get_atom_name_reply(connection.get(), xcb_get_atom_name(connection.get(), atom), nullptr));
    if (!reply) return {};
    // The name in the reply has no terminating zero, so its length must be passed along.
    return std::string(xcb_get_atom_name_name(reply.get()),
                       static_cast<size_t>(xcb_get_atom_name_name_length(reply.get())));
}

PrimaryMonitor::Area PrimaryMonitor::clippedToRoot(const XConnection& connection, Area area) {
    // The far edges must be taken before x and y move. A monitor at x = -100 with width 800 ends
    // at 700, so it becomes x = 0 with width 700, not 800. The sums are int and so cannot overflow
    // the 16-bit members.
    const int right = std::min<int>(area.x + area.width, connection.screen().width_in_pixels);
    const int bottom = std::min<int>(area.y + area.height, connection.screen().height_in_pixels);
    area.x = std::max<int16_t>(area.x, 0);
    area.y = std::max<int16_t>(area.y, 0);
    // Far edges left of or above the root window would give a negative size, which would wrap to a
    // large unsigned one without the lower bound of 0.
    area.width = static_cast<uint16_t>(std::max(right - area.x, 0));
    area.height = static_cast<uint16_t>(std::max(bottom - area.y, 0));
    return area;
}
