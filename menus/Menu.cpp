/*
 * Builds the menu bar from one constant table. The accessor makes the bar when there is none and
 * runs Constructor, whose four steps each hand BuildItems a slice of the table that begins with a
 * top-level menu and goes on with that menu's items. BuildItems turns a row into an item and hangs
 * it on the bar or on a parent looked up by name, so the slices must be adjusted when rows are
 * added, removed or moved.
 */
#include "menus/Menu.h"

#include <array>
#include <span>

#include "platform/AppleMenuItem.h"
#include "platform/ClassRegistry.h"
#include "platform/QuitMenuItem.h"

namespace prank {

namespace {

enum class Kind { Plain, Apple, Quit };

struct ItemRow {
    Kind kind;
    const char* name;
    const char* text;
    const char* shortcut;
    bool autoEnabled;
    const char* parent;  // nullptr: a top-level menu of the bar
};

// The items in the order they are built; a parent is built before its items.
constexpr std::array<ItemRow, 15> kItems = {{
    {Kind::Plain, "UntitledMenu6", "", "", false, nullptr},
    {Kind::Plain, "UntitledMenu4", "File", "", false, nullptr},
    {Kind::Quit, "FileQuit", "Quit", "Cmd+Q", true, "UntitledMenu4"},
    {Kind::Plain, "UntitledMenu5", "", "", false, "UntitledMenu4"},
    {Kind::Plain, "UntitledMenu1", "Edit", "", false, nullptr},
    {Kind::Plain, "EditUndo", "Undo", "Cmd+Z", false, "UntitledMenu1"},
    {Kind::Plain, "UntitledMenu3", "-", "", false, "UntitledMenu1"},
    {Kind::Plain, "EditCut", "Cut", "Cmd+X", false, "UntitledMenu1"},
    {Kind::Plain, "EditCopy", "Copy", "Cmd+C", false, "UntitledMenu1"},
    {Kind::Plain, "EditPaste", "Paste", "Cmd+V", false, "UntitledMenu1"},
    {Kind::Plain, "EditClear", "Clear", "", false, "UntitledMenu1"},
    {Kind::Plain, "UntitledMenu2", "", "", false, "UntitledMenu1"},
    {Kind::Plain, "UntitledMenu0", "", "", false, nullptr},
    {Kind::Apple, "AppleAbout", "About...", "", false, "UntitledMenu0"},
    {Kind::Apple, "UntitledMenu7", "", "", false, "UntitledMenu0"},
}};

Ref<MenuItem> NewItem(Kind kind) {
    // The kind decides only the class; BuildItems sets the properties through the common MenuItem
    // base.
    switch (kind) {
        case Kind::Apple:
            return New<AppleMenuItem>();
        case Kind::Quit:
            return New<QuitMenuItem>();
        case Kind::Plain:
            break;
    }
    return New<MenuItem>();
}

void BuildItems(MenuBar& bar, std::span<const ItemRow> rows) {
    for (const ItemRow& row : rows) {
        Ref<MenuItem> item = NewItem(row.kind);
        item->Name = row.name;
        item->AutoEnabled = row.autoEnabled;
        item->Value = row.text;
        item->Visible = true;
        item->Shortcut = row.shortcut;
        if (!row.parent) {
            bar.AddMenu(item);
        } else {
            // The parent is looked up on the bar, so it has to be there already: FileQuit, row 2,
            // finds UntitledMenu4 because row 1 added it.
            Use(bar.Child(row.parent)).AddMenu(item);
        }
    }
}

}  // namespace

RunStatic<Ref<class Menu>> Menu::_implicitInstance;

const ClassInfo& Menu::_ClassRecord() {
    // The factory only creates the object; the items come from Constructor, which the accessor
    // below calls.
    static const ClassInfo& record = ClassRegistry::Shared().Register(
        {"Menu.Menu", "MenuBar", [] { return Ref<Object>(New<class Menu>()); }});
    return record;
}

void Menu::Constructor() {
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
}

// Offset and count of the slices are 0 and 1, 1 and 3, 4 and 8, 12 and 3, which cover the 15 rows
// without gap or overlap.
void Menu::Untitled0() { BuildItems(*this, std::span(kItems).subspan(0, 1)); }
void Menu::Untitled1() { BuildItems(*this, std::span(kItems).subspan(1, 3)); }
void Menu::Untitled2() { BuildItems(*this, std::span(kItems).subspan(4, 8)); }
void Menu::Untitled3() { BuildItems(*this, std::span(kItems).subspan(12, 3)); }

Ref<class Menu> Menu() {
    if (!Menu::_implicitInstance) {
        auto bar = New<class Menu>();
        bar->Constructor();
        Menu::_implicitInstance = bar;
    }
    return Menu::_implicitInstance;
}

}  // namespace prank
