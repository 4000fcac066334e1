#pragma once

#include <memory>
#include <source_location>
#include <utility>

#include "NilObjectException.h"

namespace platform {

class Object;

// Every object the program handles is reference-counted; nil is an empty reference.
template <class T>
using Ref = std::shared_ptr<T>;

using WeakRef = std::weak_ptr<Object>;

template <class T, class... Args>
Ref<T> New(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

// The checked use of a reference: a nil raises the nil-object exception at the point of use.
template <class T>
T& Use(const Ref<T>& ref, std::source_location where = std::source_location::current()) {
    if (!ref) throw NilObjectException(where);
    return *ref;
}

}  // namespace platform
