/*
 * Keeps the reset functions in a list made at first use, because statics in other source files may
 * register before this file's own are initialised.
 */
#include "RunStatic.h"

#include <vector>

namespace platform {

namespace {

std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

}  // namespace

void _RegisterRunStatic(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void _ResetRunStatics() {
    for (const auto& reset : Resets()) reset();
}

}  // namespace platform
