#pragma once

#include <string>

#include "MenuItem.h"

namespace platform {

// A menu bar: its children are the top-level menus.
class MenuBar : public MenuItem {
  public:
    // The top-level menu of that name; nil when there is none.
    Ref<MenuItem> Child(const std::string& name) const;
    // The item of that name among the top-level menus and the items below them; nil when there is none.
    Ref<MenuItem> _Lookup(const std::string& name) const;
};

}  // namespace platform
