#pragma once

#include <QMenuBar>
#include <memory>
#include <vector>

#include "../MenuBar.h"

namespace platform {

class Window;

// The Qt menus of a window's menu bar. Every item with a shortcut is also an action of the window itself, so
// that its shortcut acts while the bar is hidden. The items' states are refreshed before a menu opens and
// before a shortcut is dispatched.
class MenuBarView {
  public:
    MenuBarView(Window& window, QWidget& widget, const Ref<MenuBar>& bar, bool visible);
    ~MenuBarView();

    void Refresh();
    // Calls the window's bound handler of the item when it is enabled; the Quit kind then quits unless the
    // handler answered True.
    void Choose(const Ref<MenuItem>& item);

  private:
    void AddMenu(const Ref<MenuItem>& menu);
    void AddItems(QMenu& menu, const Ref<MenuItem>& parent);
    void ResetStates(const Ref<MenuItem>& item);

    Window& window_;
    QWidget& widget_;
    Ref<MenuBar> bar_;
    std::unique_ptr<QMenuBar> view_;
    std::vector<std::pair<QAction*, Ref<MenuItem>>> actions_;
};

}  // namespace platform
