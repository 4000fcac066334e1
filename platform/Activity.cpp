/*
 * Keeps a per-thread stack of labels, linked through the outer_ pointers: the constructor pushes
 * and the destructor pops, so activities must end in reverse order, on the thread that began them.
 */
#include "Activity.h"

namespace platform {

namespace {
thread_local Activity* innermost = nullptr;
thread_local const std::string* innermostLabel = nullptr;
}  // namespace

Activity::Activity(std::string label) : label_(std::move(label)), outer_(innermost) {
    innermost = this;
    innermostLabel = &label_;
}

Activity::~Activity() {
    innermost = outer_;
    innermostLabel = outer_ ? &outer_->label_ : nullptr;
}

std::string Activity::Current() { return innermostLabel ? *innermostLabel : std::string(); }

}  // namespace platform
