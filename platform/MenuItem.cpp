/*
 * Adds children in call order; the parent shares ownership of each, and duplicates are not
 * filtered out.
 */
#include "MenuItem.h"

namespace platform {

void MenuItem::AddMenu(const Ref<MenuItem>& item) {
    Use(item);
    children_.push_back(item);
}

}  // namespace platform
