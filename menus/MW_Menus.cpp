/*
 * Finds the menu bar's items by name and ties two of them to the window: AddMenuHandlers binds the
 * About and Quit items to their action methods, and Event_EnableMenuItems enables the same two.
 * The names are the strings stored in the item table of Menu.cpp, and the item type asked for by
 * an accessor has to agree with the class built there.
 */
#include "overlay/MW.h"
#include "platform/Cast.h"
#include "platform/Delegate.h"
#include "platform/MenuBar.h"
#include "platform/Runtime.h"

namespace prank {

// Looked up anew at every call; an item that is not found comes back nil.
template <class Item>
Ref<Item> MW::MenuItemNamed(const std::string& name) {
    // The type carries its namespace because, inside the class, MenuBar names the window's
    // accessor, called on the right.
    Ref<platform::MenuBar> bar = MenuBar();
    return Cast<Item>(Use(bar)._Lookup(name));
}

Ref<MenuItem> MW::UntitledMenu0() { return MenuItemNamed<MenuItem>("UntitledMenu0"); }
Ref<AppleMenuItem> MW::UntitledMenu7() { return MenuItemNamed<AppleMenuItem>("UntitledMenu7"); }
Ref<AppleMenuItem> MW::AppleAbout() { return MenuItemNamed<AppleMenuItem>("AppleAbout"); }
Ref<MenuItem> MW::UntitledMenu1() { return MenuItemNamed<MenuItem>("UntitledMenu1"); }
Ref<MenuItem> MW::UntitledMenu2() { return MenuItemNamed<MenuItem>("UntitledMenu2"); }
Ref<MenuItem> MW::EditClear() { return MenuItemNamed<MenuItem>("EditClear"); }
Ref<MenuItem> MW::EditPaste() { return MenuItemNamed<MenuItem>("EditPaste"); }
Ref<MenuItem> MW::EditCopy() { return MenuItemNamed<MenuItem>("EditCopy"); }
Ref<MenuItem> MW::EditCut() { return MenuItemNamed<MenuItem>("EditCut"); }
Ref<MenuItem> MW::UntitledMenu3() { return MenuItemNamed<MenuItem>("UntitledMenu3"); }
Ref<MenuItem> MW::EditUndo() { return MenuItemNamed<MenuItem>("EditUndo"); }
Ref<MenuItem> MW::UntitledMenu4() { return MenuItemNamed<MenuItem>("UntitledMenu4"); }
Ref<MenuItem> MW::UntitledMenu5() { return MenuItemNamed<MenuItem>("UntitledMenu5"); }
Ref<QuitMenuItem> MW::FileQuit() { return MenuItemNamed<QuitMenuItem>("FileQuit"); }
Ref<MenuItem> MW::UntitledMenu6() { return MenuItemNamed<MenuItem>("UntitledMenu6"); }

void MW::AddMenuHandlers(Ref<Window> window) {
    // The delegates point at methods of MW, so the general window reference is narrowed first.
    Ref<class MW> self = Cast<class MW>(window);
    _AddMenuHandler("AppleAbout", Delegate(self, &MW::_AppleAbout_Action));
    _AddMenuHandler("FileQuit", Delegate(self, &MW::_FileQuit_Action));
}

void MW::Event_EnableMenuItems() {
    // AppleAbout is built with AutoEnabled false and FileQuit with true; both are enabled here all
    // the same.
    Use(AppleAbout()).Enable();
    Use(FileQuit()).Enable();
}

bool MW::_AppleAbout_Action() { return false; }

bool MW::_FileQuit_Action() {
    Quit(0);
    return false;
}

}  // namespace prank
