#pragma once

#include <functional>
#include <string>

#include "Ref.h"

namespace platform {

class Object;

// A class record of the runtime's registry.
struct ClassInfo {
    std::string name;
    std::string base;
    std::function<Ref<Object>()> factory;
};

}  // namespace platform
