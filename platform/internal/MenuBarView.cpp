/*
 * Builds Qt menus from a window's menu bar and carries choices back to the program. The
 * constructor makes an action for each item it shows and keeps the pairs, through which Refresh
 * later copies the items' states to Qt. A triggered action goes to Choose, which refreshes again
 * before it calls the program.
 */
#include "MenuBarView.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <optional>

#include "../QuitMenuItem.h"
#include "../Runtime.h"
#include "../Window.h"
#include "ProgramCalls.h"

namespace platform {

namespace {

constexpr const char* kSeparatorText = "-";

// "Cmd+" is the Control key here.
QKeySequence KeysOf(const std::string& shortcut) {
    QString keys = QString::fromStdString(shortcut);
    keys.replace(QStringLiteral("Cmd+"), QStringLiteral("Ctrl+"));
    return QKeySequence(keys);
}

}  // namespace

MenuBarView::MenuBarView(Window& window, QWidget& widget, const Ref<MenuBar>& bar, bool visible)
    : window_(window), widget_(widget), bar_(bar), view_(std::make_unique<QMenuBar>(&widget)) {
    for (const Ref<MenuItem>& menu : bar_->Children()) AddMenu(menu);
    view_->setVisible(visible);
    Refresh();
}

MenuBarView::~MenuBarView() {
    // The menus that own the actions go with view_, after this body; widget_ must still be alive
    // here.
    for (const auto& [action, item] : actions_) widget_.removeAction(action);
}

// A top-level menu with no text is the application menu: it takes the program's name.
void MenuBarView::AddMenu(const Ref<MenuItem>& menu) {
    if (menu->Children().empty() && menu->Value.empty()) return;
    const std::string title = menu->Value.empty() ? _ProgramName() : menu->Value;
    QMenu* qtMenu = view_->addMenu(QString::fromStdString(title));
    QObject::connect(qtMenu, &QMenu::aboutToShow, [this] { Refresh(); });
    AddItems(*qtMenu, menu);
}

void MenuBarView::AddItems(QMenu& menu, const Ref<MenuItem>& parent) {
    for (const Ref<MenuItem>& item : parent->Children()) {
        if (item->Value == kSeparatorText) {
            menu.addSeparator();
            continue;
        }
        // An item without text gets no action, so its shortcut does not act either.
        if (item->Value.empty()) continue;
        QAction* action = menu.addAction(QString::fromStdString(item->Value));
        if (!item->Shortcut.empty()) {
            action->setShortcut(KeysOf(item->Shortcut));
            action->setShortcutContext(Qt::WindowShortcut);
            widget_.addAction(action);
        }
        QObject::connect(action, &QAction::triggered, [this, item] { Choose(item); });
        actions_.emplace_back(action, item);
    }
}

void MenuBarView::ResetStates(const Ref<MenuItem>& item) {
    item->Enabled = item->AutoEnabled;
    for (const Ref<MenuItem>& child : item->Children()) ResetStates(child);
}

void MenuBarView::Refresh() {
    // States go back to their defaults before the event, so what an earlier round disabled does
    // not linger and handlers set only what differs.
    for (const Ref<MenuItem>& menu : bar_->Children()) ResetStates(menu);
    RaiseEvent(window_, "EnableMenuItems");
    for (const auto& [action, item] : actions_) {
        action->setEnabled(item->Enabled);
        action->setVisible(item->Visible);
    }
}

void MenuBarView::Choose(const Ref<MenuItem>& item) {
    Refresh();
    // The refresh may just have disabled the item, even though its action was enabled when
    // triggered.
    if (!item->Enabled) return;
    // Stays empty when no handler is bound or the call sets no answer; both count as not handled,
    // so a quit item still quits.
    std::optional<bool> handled;
    if (const std::function<bool()>* handler = window_._MenuHandler(item->Name)) {
        // An item named FileOpen is labelled from "_FileOpen_Action".
        CallProgram(HandlerLabel(window_, "_" + item->Name + "_Action"), [&] { handled = (*handler)(); });
    }
    if (!handled.value_or(false) && dynamic_cast<QuitMenuItem*>(item.get())) Quit(0);
}

}  // namespace platform
