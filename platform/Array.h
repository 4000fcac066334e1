/*
 * Wraps a vector in an object with checked element access: both call operators go through Checked,
 * which raises the out-of-bounds exception before the vector is touched.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Integer.h"
#include "Object.h"
#include "OutOfBoundsException.h"
#include "Ref.h"

namespace platform {

// A one-dimensional array with indices from 0 to its upper bound.
template <class T>
class Array : public Object {
  public:
    // The argument is the last index, not a count: 4 makes five value-initialised elements and -1
    // makes none. It must not be below -1.
    explicit Array(Integer upperBound = -1) : items_(static_cast<std::size_t>(upperBound + 1)) {}
    Array(std::initializer_list<T> items) : items_(items) {}

    // The size is made signed before 1 is taken away, so an empty array yields -1 instead of
    // wrapping round.
    Integer Ubound() const { return static_cast<Integer>(items_.size()) - 1; }

    // The default location is evaluated at the call, so the exception names the caller's line, not
    // this one.
    T& operator()(Integer index, std::source_location where = std::source_location::current()) {
        return items_[Checked(index, where)];
    }
    const T& operator()(Integer index, std::source_location where = std::source_location::current()) const {
        return items_[Checked(index, where)];
    }

    void Append(T item) { items_.push_back(std::move(item)); }
    const std::vector<T>& Items() const { return items_; }

  private:
    std::size_t Checked(Integer index, std::source_location where) const {
        if (index < 0 || index > Ubound()) {
            throw OutOfBoundsException(
                "index " + std::to_string(index) + " is outside 0 to " + std::to_string(Ubound()), where);
        }
        return static_cast<std::size_t>(index);
    }

    std::vector<T> items_;
};

template <class T>
Ref<Array<T>> NewArray(Integer upperBound) {
    return New<Array<T>>(upperBound);
}

}  // namespace platform
