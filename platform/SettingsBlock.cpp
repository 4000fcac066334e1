/*
 * Writes settings into a byte string and applies such a string to an object. The builder methods
 * each append a name and a value, while BlockReader moves one position forward through the bytes.
 * _SetProperties has to look a name up before reading its value, because only the property table
 * tells the type and thus the length. The two halves share one layout and must change together.
 * When a record fails, those before it stay applied.
 */
#include "SettingsBlock.h"

#include "Object.h"
#include "PropertyTable.h"
#include "UnsupportedFormatException.h"

namespace platform {

SettingsBlock& SettingsBlock::Integer(std::string_view name, platform::Integer value) {
    Name(name);
    // The cast keeps the two's complement bits: -2 is written as FE followed by seven FF bytes.
    LittleEndian(static_cast<std::uint64_t>(value), 8);
    return *this;
}

SettingsBlock& SettingsBlock::Boolean(std::string_view name, bool value) {
    Name(name);
    bytes_.push_back(value ? '\x01' : '\x00');
    return *this;
}

SettingsBlock& SettingsBlock::Color(std::string_view name, platform::Color value) {
    Name(name);
    for (std::uint8_t component : {value.red, value.green, value.blue, value.alpha}) {
        bytes_.push_back(static_cast<char>(component));
    }
    return *this;
}

SettingsBlock& SettingsBlock::String(std::string_view name, std::string_view value) {
    Name(name);
    // The length counts bytes, not characters, and has to fit in 32 bits.
    LittleEndian(value.size(), 4);
    bytes_.append(value);
    return *this;
}

void SettingsBlock::Name(std::string_view name) {
    bytes_.append(name);
    // The blank ends the name for the reader, so a name cannot contain one.
    bytes_.push_back(' ');
}

void SettingsBlock::LittleEndian(std::uint64_t value, int byteCount) {
    // The lowest byte goes first: 258 in four bytes is 02 01 00 00.
    for (int i = 0; i < byteCount; ++i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

namespace {

// Holds only a view, so the block's bytes must outlive the reader.
class BlockReader {
  public:
    explicit BlockReader(std::string_view block) : block_(block) {}

    bool AtEnd() const { return position_ == block_.size(); }
    int RecordNumber() const { return record_; }

    std::string Name() {
        // Counted before the search, so that a failure names the record being read; the first is
        // 1.
        ++record_;
        std::size_t blank = block_.find(' ', position_);
        if (blank == std::string_view::npos) Fail("record " + std::to_string(record_) + " has no name");
        std::string name(block_.substr(position_, blank - position_));
        position_ = blank + 1;
        return name;
    }

    PropertyValue Value(PropertyType type, const std::string& name) {
        switch (type) {
            case PropertyType::Integer:
                return static_cast<Integer>(LittleEndian(8, name));
            case PropertyType::Boolean:
                // A nonzero byte of whatever value reads as true.
                return Take(1, name)[0] != '\0';
            case PropertyType::Color: {
                std::string_view c = Take(4, name);
                return platform::Color{Byte(c[0]), Byte(c[1]), Byte(c[2]), Byte(c[3])};
            }
            case PropertyType::String: {
                std::size_t length = LittleEndian(4, name);
                // Copied, because the view points into the block.
                return std::string(Take(length, name));
            }
        }
        return Integer{0};
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw UnsupportedFormatException("settings block: " + what);
    }

  private:
    static std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }

    std::uint64_t LittleEndian(std::size_t byteCount, const std::string& name) {
        std::string_view bytes = Take(byteCount, name);
        std::uint64_t value = 0;
        // Byte comes before the shift because a negative char would fill the higher bits with
        // ones. The bytes 02 01 give 2 + 256 = 258.
        for (std::size_t i = 0; i < byteCount; ++i) value |= std::uint64_t{Byte(bytes[i])} << (8 * i);
        return value;
    }

    std::string_view Take(std::size_t count, const std::string& name) {
        // The position never passes the end, so this subtraction cannot wrap, whereas adding a
        // huge count to the position could.
        if (block_.size() - position_ < count) {
            Fail("record " + std::to_string(record_) + " (" + name + ") ends inside its value");
        }
        std::string_view bytes = block_.substr(position_, count);
        position_ += count;
        return bytes;
    }

    std::string_view block_;
    std::size_t position_ = 0;
    int record_ = 0;
};

}  // namespace

void _SetProperties(Object& target, std::string_view block) {
    BlockReader reader(block);
    while (!reader.AtEnd()) {
        std::string name = reader.Name();
        const PropertyTable::Record* record = target.Properties().Find(name);
        if (!record) {
            reader.Fail("record " + std::to_string(reader.RecordNumber()) + " names an unknown property " +
                        name);
        }
        // The value is read in full before the setter runs, so a record cut short changes nothing.
        // Decoding by the record's own type gives the setter the alternative it expects.
        record->set(target, reader.Value(record->type, name));
    }
}

}  // namespace platform
