#pragma once

#include "app/Platform.h"
#include "platform/ClassInfo.h"
#include "platform/MenuBar.h"
#include "platform/RunStatic.h"

namespace prank {

// The program's menu bar: four top-level menus and eleven items below them. One shared object, made at the
// first call of its accessor and attached to both the application object and the window.
class Menu : public MenuBar {
  public:
    static const ClassInfo& _ClassRecord();
    static RunStatic<Ref<class Menu>> _implicitInstance;

    void Constructor();
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();
};

// The shared bar; a bar whose building fails is let go, and the next call builds anew.
Ref<class Menu> Menu();

}  // namespace prank
