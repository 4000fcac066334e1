#pragma once

#include <cstdint>
#include <string>

class XConnection;

// Where the primary monitor lies on the root window, from RandR 1.5's monitor list (the first monitor
// when none is primary); the whole root window when the server has no such list.
class PrimaryMonitor {
  public:
    struct Area {
        int16_t x = 0;
        int16_t y = 0;
        uint16_t width = 0;
        uint16_t height = 0;
        std::string name;  // the monitor's name, as toolkits name their screens; empty if unknown
    };

    static Area find(const XConnection& connection);

  private:
    static bool hasMonitorList(const XConnection& connection);
    static bool pickMonitor(const XConnection& connection, Area& area);
    static std::string atomName(const XConnection& connection, uint32_t atom);
    static Area clippedToRoot(const XConnection& connection, Area area);
};
