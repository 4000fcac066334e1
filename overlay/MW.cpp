/*
 * Creates the overlay window and connects it to the platform. The accessor asks for a window
 * already made under the class name and otherwise makes one through the class registry. The C++
 * constructor allocates the state arrays, while the pictures and the random source stay nil until
 * Event_Open. The table from Events ties event names to methods; its Layout entry attaches the
 * menu bar and applies the settings block.
 */
#include "overlay/MW.h"

#include "menus/Menu.h"
#include "platform/Cast.h"
#include "platform/ClassRegistry.h"
#include "platform/EventTable.h"
#include "platform/SettingsBlock.h"

namespace prank {

MW::MW() { __Init(); }

MW::~MW() { __Exit(); }

const ClassInfo& MW::_ClassRecord() {
    static const ClassInfo& record =
        ClassRegistry::Shared().Register({"MW.MW", "Window", [] { return Ref<Object>(New<class MW>()); }});
    return record;
}

void MW::__Init() {
    // The argument is the last index, not the count: 1 gives entries 0 and 1, and 3 gives cockPic
    // entries 0 to 3, where slot 1 keeps its pictures at 2 and 3.
    cockX = NewArray<Integer>(1);
    cockY = NewArray<Integer>(1);
    dClick = NewArray<Integer>(1);
    cockPic = NewArray<Ref<Picture>>(3);
    cockB = NewArray<Integer>(1);
    repeatT = NewArray<Integer>(1);
    dirX = NewArray<Integer>(1);
    dirY = NewArray<Integer>(1);
}

void MW::__Exit() {
    // Assigning nil gives up the references in this order; left to the destructor, they would go
    // in the reverse order of declaration.
    BGMask = nullptr;
    BGpic = nullptr;
    cockX = nullptr;
    cockY = nullptr;
    dClick = nullptr;
    cockPic = nullptr;
    cockB = nullptr;
    repeatT = nullptr;
    dirX = nullptr;
    dirY = nullptr;
    rd = nullptr;
    BGMaskBack = nullptr;
}

const EventTable& MW::Events() const {
    // Built at the first call and shared by all windows of the class, since the entries are
    // pointers to members and hold no instance.
    static const EventTable table = [] {
        EventTable t;
        t.Bind("Activate", "Event_Activate", &MW::Event_Activate)
            .Bind("AddMenuHandlers", "AddMenuHandlers", &MW::AddMenuHandlers)
            .Bind("Close", "Event_Close", &MW::Event_Close)
            .Bind("CreateControls", "CreateControls", &MW::CreateControls)
            .Bind("EnableMenuItems", "Event_EnableMenuItems", &MW::Event_EnableMenuItems)
            .Bind("Layout", "Layout", &MW::Layout)
            .Bind("MouseDown", "Event_MouseDown", &MW::Event_MouseDown)
            .Bind("MouseMove", "Event_MouseMove", &MW::Event_MouseMove)
            .Bind("MouseUp", "Event_MouseUp", &MW::Event_MouseUp)
            .Bind("Moved", "Event_Moved", &MW::Event_Moved)
            .Bind("Open", "Event_Open", &MW::Event_Open)
            .Bind("Paint", "Event_Paint", &MW::Event_Paint);
        return t;
    }();
    return table;
}

// A full-screen window without frame buttons, not resizable, menu bar hidden. Open puts it at (0, 0) with the
// main screen's size, which replaces the 350 by 350 here.
std::string MW::_WindowSettings() {
    return SettingsBlock()
        .Integer("Width", 350)
        .Integer("Height", 350)
        .Integer("MinimumWidth", 64)
        .Integer("MinimumHeight", 64)
        .Integer("MaximumWidth", 32000)
        .Integer("MaximumHeight", 32000)
        .Integer("Type", 0)
        .String("Title", "Mirvolante")
        .Boolean("HasCloseButton", false)
        .Boolean("HasMaximizeButton", false)
        .Boolean("HasMinimizeButton", false)
        .Boolean("HasFullScreenButton", false)
        .Boolean("Resizeable", false)
        .Boolean("Composite", true)
        .Integer("MacProcID", 0)
        .Boolean("FullScreen", true)
        .Integer("DefaultLocation", 0)
        .Boolean("Visible", true)
        .Boolean("HasBackgroundColor", true)
        .Color("BackgroundColor", RGB(255, 255, 255, 0))
        .Boolean("MenuBarVisible", false)
        .Boolean("LiveResize", false)
        .Bytes();
}

void MW::Layout() {
    {
        // The inner block ends the local reference before the settings are applied; the bar lives
        // on in Menu::_implicitInstance.
        Ref<class Menu> bar = Menu();
        SetMenuBar(bar);
    }
    _SetProperties(*this, _WindowSettings());
}

Ref<class MW> MW() {
    Ref<Window> window = _GetImplicitWindow("MW.MW");
    if (!window) {
        // Calling _ClassRecord registers the class if that has not happened yet. The registered
        // factory runs only the C++ constructor, so Constructor follows as a separate step.
        window = Cast<Window>(ClassRegistry::Shared().NewObject(MW::_ClassRecord()));
        Use(window).Constructor();
    }
    return Cast<class MW>(window);
}

}  // namespace prank
