#pragma once

#include <string>
#include <typeinfo>

#include "IllegalCastException.h"
#include "Ref.h"

namespace platform {

std::string _TypeName(const std::type_info& type);

// The conversion of a reference to a class, with the class test: nil passes as nil, an object of another
// class raises the illegal-cast exception.
template <class T, class From>
Ref<T> Cast(const Ref<From>& object, std::source_location where = std::source_location::current()) {
    if (!object) return nullptr;
    if (auto converted = std::dynamic_pointer_cast<T>(object)) return converted;
    throw IllegalCastException("a " + _TypeName(typeid(*object)) + " is not a " + _TypeName(typeid(T)),
                               where);
}

}  // namespace platform
