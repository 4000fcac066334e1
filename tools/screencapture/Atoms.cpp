/*
 * Looks up the server's ids for a fixed list of atom names, sending all the requests before
 * reading the first reply.
 */
#include "Atoms.h"

#include <cstring>
#include <stdexcept>

#include "XConnection.h"

namespace {
// The order must match Atoms::Name, whose values index this list and atoms_ alike.
constexpr std::array<const char*, Atoms::Count> kNames = {
    "CLIPBOARD", "TARGETS", "TIMESTAMP", "MULTIPLE", "INCR", "ATOM_PAIR", "image/png", "_NET_WM_PID",
};
}

Atoms::Atoms(const XConnection& connection) {
    std::array<xcb_intern_atom_cookie_t, Count> cookies{};
    for (std::size_t i = 0; i < Count; ++i) {
        // The 0 makes the server create a name it does not know yet.
        cookies[i] =
            xcb_intern_atom(connection.get(), 0, static_cast<uint16_t>(std::strlen(kNames[i])), kNames[i]);
    }
    for (std::size_t i = 0; i < Count; ++i) {
        const auto reply = XConnection::adopt(xcb_intern_atom_reply(connection.get(), cookies[i], nullptr));
        if (!reply) throw std::runtime_error("lost the connection to the X server");
        atoms_[i] = reply->atom;
    }
}
