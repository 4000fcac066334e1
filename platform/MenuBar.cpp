/*
 * Finds menu items by name at two depths: Child sees only the top-level menus and can be made to
 * miss by a test hook, while _Lookup searches the whole tree regardless of the hook.
 */
#include "MenuBar.h"

#include "internal/TestHooks.h"

namespace platform {

namespace {

Ref<MenuItem> Find(const std::vector<Ref<MenuItem>>& items, const std::string& name) {
    for (const Ref<MenuItem>& item : items) {
        if (item->Name == name) return item;
        // Everything below an item is searched before its next sibling, so among items of the same
        // name the first in that order wins.
        if (Ref<MenuItem> below = Find(item->Children(), name)) return below;
    }
    return nullptr;
}

}  // namespace

Ref<MenuItem> MenuBar::Child(const std::string& name) const {
    const bool missed = WithHooks([&](TestHooks& hooks) {
        if (name != hooks.menuChildMiss) return false;
        // Held weakly, so the hook does not keep the menu bar alive.
        hooks.menuChildMissedOn = weak_from_this();
        return true;
    });
    if (missed) return nullptr;
    for (const Ref<MenuItem>& menu : Children()) {
        if (menu->Name == name) return menu;
    }
    return nullptr;
}

Ref<MenuItem> MenuBar::_Lookup(const std::string& name) const { return Find(Children(), name); }

}  // namespace platform
