#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Color.h"
#include "Integer.h"
#include "Object.h"
#include "Ref.h"

namespace platform {

class MenuBar;
class MenuBarView;
class Picture;
class WindowWidget;

// A top-level window. Its class's event table gets the construction events Layout, CreateControls and
// AddMenuHandlers while Constructor runs, then Open once the window is shown, then Close, MouseDown (a True
// answer has the press's MouseUp delivered), MouseUp, MouseMove, Activate, Moved, Paint and EnableMenuItems.
class Window : public Object {
  public:
    Window();
    ~Window() override;

    // Raises the construction events, shows the window when it is visible, then raises Open. The first window
    // of a class constructed becomes the class's implicit window.
    void Constructor();

    Ref<Object> __New(const std::string& className);
    void _AddControl(const std::string& name, const Ref<Object>& control);
    // The control of that name; nil when there is none.
    Ref<Object> _ControlByName(const std::string& name) const;
    const std::vector<std::pair<std::string, Ref<Object>>>& Controls() const { return controls_; }

    Ref<platform::MenuBar> MenuBar() const { return menuBar_; }
    void SetMenuBar(Ref<platform::MenuBar> bar);
    // Binds a handler to the menu item of that name, for this window.
    void _AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
    const std::function<bool()>* _MenuHandler(const std::string& itemName) const;
    // The menu items' states anew: each enabled as its AutoEnabled says, then EnableMenuItems.
    void _RefreshMenuItems();
    // Chooses the item as the user would; false when the bar has no item of that name.
    bool _ChooseMenuItem(const std::string& itemName);

    // The window's place and size; positions count from the main screen's top-left corner. While the window
    // is full screen, it keeps the screen's geometry.
    Integer Left() const { return left_; }
    Integer Top() const { return top_; }
    Integer Width() const { return width_; }
    Integer Height() const { return height_; }
    void SetLeft(Integer left);
    void SetTop(Integer top);
    void SetWidth(Integer width);
    void SetHeight(Integer height);

    // The picture shown as the window's background, scaled to the window. Assigning it, also the same picture
    // again, asks for a redraw.
    Ref<Picture> Backdrop() const { return backdrop_; }
    void SetBackdrop(Ref<Picture> picture);

    // Design-time settings.
    void SetMinimumWidth(Integer value);
    void SetMinimumHeight(Integer value);
    void SetMaximumWidth(Integer value);
    void SetMaximumHeight(Integer value);
    // The frame kind, the placement kind, the composite flag, the window-procedure number, the full-screen
    // button and live resizing have no counterpart on this platform: the settings are accepted and change
    // nothing.
    void SetType(Integer) {}
    void SetTitle(const std::string& title);
    void SetHasCloseButton(bool value) { hasCloseButton_ = value; }
    void SetHasMaximizeButton(bool value) { hasMaximizeButton_ = value; }
    void SetHasMinimizeButton(bool value) { hasMinimizeButton_ = value; }
    void SetHasFullScreenButton(bool) {}
    void SetResizeable(bool value) { resizeable_ = value; }
    void SetComposite(bool) {}
    void SetMacProcId(Integer) {}
    void SetFullScreen(bool value) { fullScreen_ = value; }
    void SetDefaultLocation(Integer) {}
    void SetVisible(bool value) { visible_ = value; }
    void SetHasBackgroundColor(bool value) { hasBackgroundColor_ = value; }
    void SetBackgroundColor(Color value) { backgroundColor_ = value; }
    void SetMenuBarVisible(bool value) { menuBarVisible_ = value; }
    void SetLiveResize(bool) {}

    const std::string& Title() const { return title_; }
    bool FullScreen() const { return fullScreen_; }
    bool Visible() const { return visible_; }
    bool Resizeable() const { return resizeable_; }
    bool MenuBarVisible() const { return menuBarVisible_; }
    bool HasCloseButton() const { return hasCloseButton_; }
    bool HasBackgroundColor() const { return hasBackgroundColor_; }
    Color BackgroundColor() const { return backgroundColor_; }
    Integer MinimumWidth() const { return minimumWidth_; }
    Integer MaximumWidth() const { return maximumWidth_; }

    const PropertyTable& Properties() const override;

    // The runtime's end: destroys every window still open; hides them when quitting begins.
    static void _DestroyAll();
    static void _HideAll();

    WindowWidget* _Widget() const { return widget_.get(); }

  private:
    void EnsureWidget();
    void ApplyGeometry();
    void ApplyFlags();
    void Show();

    std::unique_ptr<WindowWidget> widget_;
    std::unique_ptr<MenuBarView> menuView_;
    std::vector<std::pair<std::string, Ref<Object>>> controls_;
    std::vector<std::pair<std::string, std::function<bool()>>> menuHandlers_;
    Ref<platform::MenuBar> menuBar_;
    Ref<Picture> backdrop_;

    Integer left_ = 0;
    Integer top_ = 0;
    Integer width_ = 100;
    Integer height_ = 100;
    Integer minimumWidth_ = 64;
    Integer minimumHeight_ = 64;
    Integer maximumWidth_ = 32000;
    Integer maximumHeight_ = 32000;
    std::string title_;
    bool hasCloseButton_ = true;
    bool hasMaximizeButton_ = true;
    bool hasMinimizeButton_ = true;
    bool resizeable_ = true;
    bool fullScreen_ = false;
    bool visible_ = true;
    bool hasBackgroundColor_ = false;
    Color backgroundColor_{255, 255, 255, 0};
    bool menuBarVisible_ = true;
};

// The implicit window of the class of that name; nil when there is none.
Ref<Window> _GetImplicitWindow(const std::string& className);

}  // namespace platform
