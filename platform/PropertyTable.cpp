/*
 * Finds properties by lower-cased name, the same key that Add stores under, so "Width" and "WIDTH"
 * reach one record.
 */
#include "PropertyTable.h"

#include <algorithm>
#include <cctype>

namespace platform {

std::string PropertyTable::Key(const std::string& name) {
    std::string key = name;
    // The unsigned char parameter matters: tolower is undefined for negative values.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

const PropertyTable::Record* PropertyTable::Find(const std::string& name) const {
    auto it = records_.find(Key(name));
    return it == records_.end() ? nullptr : &it->second;
}

}  // namespace platform
