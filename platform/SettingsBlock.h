#pragma once

#include <string>
#include <string_view>

#include "Color.h"
#include "Integer.h"
#include "Ref.h"

namespace platform {

class Object;

// The design-time settings of one object as one byte string: records back to back, each the property's name
// in ASCII, one blank, then the value in the form of the property's type (Integer 8 bytes little-endian,
// Boolean 1 byte, Color 4 bytes red green blue alpha, String a 4-byte little-endian length and UTF-8 bytes).
class SettingsBlock {
  public:
    SettingsBlock& Integer(std::string_view name, platform::Integer value);
    SettingsBlock& Boolean(std::string_view name, bool value);
    SettingsBlock& Color(std::string_view name, platform::Color value);
    SettingsBlock& String(std::string_view name, std::string_view value);

    const std::string& Bytes() const { return bytes_; }

  private:
    void Name(std::string_view name);
    void LittleEndian(std::uint64_t value, int byteCount);

    std::string bytes_;
};

// Walks the block's records in order and applies each to the object through its property table. An unknown
// name or a block that ends inside a record raises an exception naming the record; nothing after it is
// applied.
void _SetProperties(Object& target, std::string_view block);

inline void _SetProperties(const Ref<Object>& target, std::string_view block) {
    _SetProperties(Use(target), block);
}

}  // namespace platform
