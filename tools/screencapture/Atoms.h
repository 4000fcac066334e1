#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstddef>

class XConnection;

// The atoms the clipboard owner speaks, interned in one round trip.
class Atoms {
  public:
    enum Name : std::size_t {
        Clipboard,
        Targets,
        Timestamp,
        Multiple,
        Incr,
        AtomPair,
        ImagePng,
        NetWmPid,
        Count
    };

    explicit Atoms(const XConnection& connection);

    xcb_atom_t operator[](Name name) const { return atoms_[name]; }

  private:
    std::array<xcb_atom_t, Count> atoms_{};
};
