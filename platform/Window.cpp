/*
 * Keeps a window's settings in plain fields and carries them over to a Qt widget once there is
 * one. Constructor registers the window, raises the construction events, calls Show and raises
 * Open; Show applies flags, menu bar, title and geometry in one go. Later changes to place, size,
 * title, backdrop and menu bar reach the widget from their own setters, while the others are only
 * stored. Two static containers share ownership of the windows until _DestroyAll empties them.
 */
#include "Window.h"

#include <QApplication>
#include <QScreen>
#include <map>

#include "Cast.h"
#include "ClassRegistry.h"
#include "MenuBar.h"
#include "Picture.h"
#include "PropertyTable.h"
#include "RuntimeException.h"
#include "_PaneChild.h"
#include "internal/MenuBarView.h"
#include "internal/ProgramCalls.h"
#include "internal/WindowWidget.h"

namespace platform {

namespace {

// The framework holds every constructed window until the run ends, and the first of each class as its
// implicit window.
std::vector<Ref<Window>>& OpenWindows() {
    static std::vector<Ref<Window>> windows;
    return windows;
}

std::map<std::string, Ref<Window>>& ImplicitWindows() {
    static std::map<std::string, Ref<Window>> windows;
    return windows;
}

// The registered class name where there is one, else the C++ type's; this is the key under which
// the implicit window is stored.
std::string ClassNameOf(const Window& window) {
    return window.Class() ? window.Class()->name : _TypeName(typeid(window));
}

// Without a screen the origin is (0, 0).
QPoint MainScreenOrigin() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().topLeft() : QPoint();
}

}  // namespace

Window::Window() { EnsureWidget(); }

// Defined here, where WindowWidget and MenuBarView are complete types. Members are destroyed in
// reverse order of declaration, so menuView_ goes before the widget_ it was built on.
Window::~Window() = default;

// Qt allows no widget before the QApplication exists. A Window object made earlier therefore stays
// without one, and Constructor tries again.
void Window::EnsureWidget() {
    if (widget_ || !QApplication::instance()) return;
    widget_ = std::make_unique<WindowWidget>(*this);
}

void Window::Constructor() {
    EnsureWidget();
    if (!widget_) throw RuntimeException("a window cannot be made before the framework has started");
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    // Registered before any event is raised, so that handlers already find the window through
    // _GetImplicitWindow.
    OpenWindows().push_back(self);
    // try_emplace leaves an existing entry alone: a second window of the same class does not
    // replace the first.
    ImplicitWindows().try_emplace(ClassNameOf(*this), self);
    RaiseEvent(*this, "Layout");
    RaiseEvent(*this, "CreateControls");
    RaiseEvent(*this, "AddMenuHandlers", Ref<Window>(self));
    // A window with Visible off skips Show but still gets its Open event.
    if (visible_) Show();
    RaiseEvent(*this, "Open");
}

void Window::Show() {
    QScreen* mainScreen = QGuiApplication::primaryScreen();
    if (!mainScreen) throw RuntimeException("there is no screen to show the window on");
    // Comes before the widget is shown, since Qt hides a visible widget when its window flags are
    // set.
    ApplyFlags();
    if (menuBar_) menuView_ = std::make_unique<MenuBarView>(*this, *widget_, menuBar_, menuBarVisible_);
    widget_->setWindowTitle(QString::fromStdString(title_));
    if (fullScreen_) {
        // Without a window manager showFullScreen() alone keeps the window's own size.
        const QRect screen = mainScreen->geometry();
        // An earlier SetWidth or SetHeight may have fixed the widget at the window's own size, say
        // 640 by 480, and setGeometry would be held to that. Fixing it at the screen's size first
        // lifts the limit.
        if (!resizeable_) widget_->setFixedSize(screen.size());
        widget_->setGeometry(screen);
        widget_->showFullScreen();
    } else {
        ApplyGeometry();
        widget_->show();
    }
    widget_->raise();
    widget_->activateWindow();
}

void Window::ApplyFlags() {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (hasCloseButton_) flags |= Qt::WindowCloseButtonHint;
    if (hasMinimizeButton_) flags |= Qt::WindowMinimizeButtonHint;
    if (hasMaximizeButton_) flags |= Qt::WindowMaximizeButtonHint;
    widget_->setWindowFlags(flags);
}

// Positions count from the main screen's top-left corner. A full-screen window keeps the screen's geometry:
// setting it again would take it out of the window manager's full-screen state.
void Window::ApplyGeometry() {
    // Without a widget the setters only store their values, and Show applies them later.
    if (!widget_ || widget_->isFullScreen()) return;
    // Limits are set before the geometry because Qt fits the size into them: with the default
    // minimum of 64, a width of 50 shows as 64 while width_ stays 50.
    if (resizeable_) {
        widget_->setMinimumSize(static_cast<int>(minimumWidth_), static_cast<int>(minimumHeight_));
        widget_->setMaximumSize(static_cast<int>(maximumWidth_), static_cast<int>(maximumHeight_));
    } else {
        widget_->setFixedSize(static_cast<int>(width_), static_cast<int>(height_));
    }
    // With the main screen at (1920, 0) in Qt's desktop coordinates, a left_ of 100 puts the
    // window at x = 2020.
    const QPoint origin = MainScreenOrigin();
    widget_->setGeometry(origin.x() + static_cast<int>(left_), origin.y() + static_cast<int>(top_),
                         static_cast<int>(width_), static_cast<int>(height_));
}

Ref<Object> Window::__New(const std::string& className) {
    const ClassInfo* info = ClassRegistry::Shared().Find(className);
    if (!info) throw RuntimeException("there is no class named " + className);
    return ClassRegistry::Shared().NewObject(*info);
}

void Window::_AddControl(const std::string& name, const Ref<Object>& control) {
    Use(control);
    if (auto* child = dynamic_cast<_PaneChild*>(control.get())) {
        child->_SetWindow(std::static_pointer_cast<Window>(shared_from_this()));
        // The index is the control's place in controls_, counted from 0 before it is added.
        // Objects that are no _PaneChild take up a number too, so the indexes of the others can
        // have gaps.
        child->_SetIndex(static_cast<Integer>(controls_.size()));
    }
    controls_.emplace_back(name, control);
}

Ref<Object> Window::_ControlByName(const std::string& name) const {
    // Names are not checked for duplicates when added; the first control of a name is the one
    // found.
    for (const auto& [controlName, control] : controls_) {
        if (controlName == name) return control;
    }
    return nullptr;
}

void Window::SetMenuBar(Ref<platform::MenuBar> bar) {
    menuBar_ = std::move(bar);
    // For a window not yet shown the bar is only stored, and Show builds its view. For a visible
    // one the view is replaced at once, or dropped when the bar is nil.
    if (widget_ && widget_->isVisible()) {
        menuView_ =
            menuBar_ ? std::make_unique<MenuBarView>(*this, *widget_, menuBar_, menuBarVisible_) : nullptr;
    }
}

void Window::_RefreshMenuItems() {
    if (menuView_) menuView_->Refresh();
}

bool Window::_ChooseMenuItem(const std::string& itemName) {
    if (!menuBar_) return false;
    Ref<MenuItem> item = menuBar_->_Lookup(itemName);
    if (!item) return false;
    // A window that has not been shown has no view yet, so one is made here; this lets an item be
    // chosen without the window being visible. If there is no widget either, the answer is false.
    if (!menuView_ && widget_)
        menuView_ = std::make_unique<MenuBarView>(*this, *widget_, menuBar_, menuBarVisible_);
    if (!menuView_) return false;
    menuView_->Choose(item);
    return true;
}

void Window::_AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
    menuHandlers_.emplace_back(itemName, std::move(handler));
}

// The first handler bound to a name wins, so binding the same name again does not replace it. The
// pointer leads into menuHandlers_ and must not be kept across a later _AddMenuHandler, which may
// move the elements.
const std::function<bool()>* Window::_MenuHandler(const std::string& itemName) const {
    for (const auto& [name, handler] : menuHandlers_) {
        if (name == itemName) return &handler;
    }
    return nullptr;
}

void Window::SetLeft(Integer left) {
    left_ = left;
    ApplyGeometry();
}

void Window::SetTop(Integer top) {
    top_ = top;
    ApplyGeometry();
}

void Window::SetWidth(Integer width) {
    width_ = width;
    ApplyGeometry();
}

void Window::SetHeight(Integer height) {
    height_ = height;
    ApplyGeometry();
}

void Window::SetBackdrop(Ref<Picture> picture) {
    backdrop_ = std::move(picture);
    if (widget_) widget_->ShowBackdropChanges();
}

// These four only store the limit. It reaches the widget at the next ApplyGeometry, and there only
// if the window is resizeable.
void Window::SetMinimumWidth(Integer value) { minimumWidth_ = value; }
void Window::SetMinimumHeight(Integer value) { minimumHeight_ = value; }
void Window::SetMaximumWidth(Integer value) { maximumWidth_ = value; }
void Window::SetMaximumHeight(Integer value) { maximumHeight_ = value; }

void Window::SetTitle(const std::string& title) {
    title_ = title;
    if (widget_) widget_->setWindowTitle(QString::fromStdString(title_));
}

const PropertyTable& Window::Properties() const {
    // Built on the first call and shared by all windows from then on.
    static const PropertyTable table = [] {
        PropertyTable t;
        t.Integer("Width", &Window::SetWidth)
            .Integer("Height", &Window::SetHeight)
            .Integer("MinimumWidth", &Window::SetMinimumWidth)
            .Integer("MinimumHeight", &Window::SetMinimumHeight)
            .Integer("MaximumWidth", &Window::SetMaximumWidth)
            .Integer("MaximumHeight", &Window::SetMaximumHeight)
            .Integer("Type", &Window::SetType)
            .String("Title", &Window::SetTitle)
            .Boolean("HasCloseButton", &Window::SetHasCloseButton)
            .Boolean("HasMaximizeButton", &Window::SetHasMaximizeButton)
            .Boolean("HasMinimizeButton", &Window::SetHasMinimizeButton)
            .Boolean("HasFullScreenButton", &Window::SetHasFullScreenButton)
            .Boolean("Resizeable", &Window::SetResizeable)
            .Boolean("Composite", &Window::SetComposite)
            .Integer("MacProcId", &Window::SetMacProcId)
            .Boolean("FullScreen", &Window::SetFullScreen)
            .Integer("DefaultLocation", &Window::SetDefaultLocation)
            .Boolean("Visible", &Window::SetVisible)
            .Boolean("HasBackgroundColor", &Window::SetHasBackgroundColor)
            .Color("BackgroundColor", &Window::SetBackgroundColor)
            .Boolean("MenuBarVisible", &Window::SetMenuBarVisible)
            .Boolean("LiveResize", &Window::SetLiveResize);
        return t;
    }();
    return table;
}

void Window::_DestroyAll() {
    ImplicitWindows().clear();
    std::vector<Ref<Window>> windows;
    // The list is emptied before anything is destroyed, so code that runs meanwhile sees no open
    // windows and cannot disturb the loop.
    windows.swap(OpenWindows());
    for (const Ref<Window>& window : windows) {
        // The view goes before the widget it was built on. Both are reset by hand because a Ref
        // held elsewhere can keep the Window object alive, and its widget must not outlive the
        // QApplication.
        window->menuView_.reset();
        window->widget_.reset();
    }
}

void Window::_HideAll() {
    // Only hides: the windows stay registered and keep their widgets until _DestroyAll.
    for (const Ref<Window>& window : OpenWindows()) {
        if (window->widget_) window->widget_->hide();
    }
}

Ref<Window> _GetImplicitWindow(const std::string& className) {
    // Looked up with find, so asking for an unknown class adds no entry that would later block
    // try_emplace.
    auto it = ImplicitWindows().find(className);
    return it == ImplicitWindows().end() ? nullptr : it->second;
}

}  // namespace platform
