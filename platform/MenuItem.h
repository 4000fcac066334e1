#pragma once

#include <string>
#include <vector>

#include "Object.h"
#include "Ref.h"

namespace platform {

// A menu or a menu item: a plain object, so that menus can be built before the framework starts. A window
// that shows a menu bar makes the Qt menus from these.
class MenuItem : public Object {
  public:
    std::string Name;
    std::string Value;     // the item's text
    std::string Shortcut;  // "Cmd+Q" and the like; Cmd is the Control key here
    bool Visible = true;
    bool AutoEnabled = false;
    bool Enabled = false;

    void Enable() { Enabled = true; }
    // Appends the item after the existing children.
    void AddMenu(const Ref<MenuItem>& item);
    const std::vector<Ref<MenuItem>>& Children() const { return children_; }

  private:
    std::vector<Ref<MenuItem>> children_;
};

}  // namespace platform
