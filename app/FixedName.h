#pragma once

#include <algorithm>
#include <cstddef>

namespace prank {

// A name as a template argument, so that every accessor or class made from one template is its own
// instantiation, with statics of its own.
template <std::size_t N>
struct FixedName {
    char text[N]{};

    constexpr FixedName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

}  // namespace prank
