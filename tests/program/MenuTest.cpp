/*
 * Tests the menu bar that Menu() builds on demand and keeps in Menu::_implicitInstance. The bar is
 * flattened to one text line per item and compared with a single table after a first build, after
 * a repeated call and after a build that was made to fail. The other tests open a window and check
 * its item accessors, its enabling of items and the handlers bound to them. The kept bar is shared
 * state, so a test that needs a fresh build clears _implicitInstance first.
 */
#include <functional>
#include <sstream>

#include "OverlayFixture.h"
#include "WindowState.h"
#include "menus/Menu.h"
#include "platform/AppleMenuItem.h"
#include "platform/NilObjectException.h"
#include "platform/QuitMenuItem.h"

namespace prank {
namespace {

// Tries the derived types before falling back to "MenuItem", since a derived item is a MenuItem as
// well.
std::string KindOf(const MenuItem& item) {
    if (dynamic_cast<const QuitMenuItem*>(&item)) return "QuitMenuItem";
    if (dynamic_cast<const AppleMenuItem*>(&item)) return "AppleMenuItem";
    return "MenuItem";
}

// Depth, name, kind, text, shortcut, automatic enabling and visibility of every item, depth first.
void Describe(const MenuItem& item, int depth, std::vector<std::string>& lines) {
    std::ostringstream line;
    // Enabled is left out of the line, so switching items on or off does not disturb a comparison
    // with kTree. FileQuit, one level below its menu, gives "1 FileQuit QuitMenuItem 'Quit'
    // 'Cmd+Q' auto visible".
    line << depth << " " << item.Name << " " << KindOf(item) << " '" << item.Value << "' '" << item.Shortcut
         << "'" << (item.AutoEnabled ? " auto" : "") << (item.Visible ? " visible" : " hidden");
    // The item's own line goes in before its children are visited, which puts a parent directly
    // above its subtree.
    lines.push_back(line.str());
    for (const Ref<MenuItem>& child : item.Children()) Describe(*child, depth + 1, lines);
}

std::vector<std::string> TreeOf(const MenuBar& bar) {
    std::vector<std::string> lines;
    for (const Ref<MenuItem>& menu : bar.Children()) Describe(*menu, 0, lines);
    return lines;
}

// A line starting with 1 belongs to the nearest line above it that starts with 0, so moving a line
// can change an item's parent as well as its place.
const std::vector<std::string> kTree = {
    "0 UntitledMenu6 MenuItem '' '' visible",
    "0 UntitledMenu4 MenuItem 'File' '' visible",
    "1 FileQuit QuitMenuItem 'Quit' 'Cmd+Q' auto visible",
    "1 UntitledMenu5 MenuItem '' '' visible",
    "0 UntitledMenu1 MenuItem 'Edit' '' visible",
    "1 EditUndo MenuItem 'Undo' 'Cmd+Z' visible",
    "1 UntitledMenu3 MenuItem '-' '' visible",
    "1 EditCut MenuItem 'Cut' 'Cmd+X' visible",
    "1 EditCopy MenuItem 'Copy' 'Cmd+C' visible",
    "1 EditPaste MenuItem 'Paste' 'Cmd+V' visible",
    "1 EditClear MenuItem 'Clear' '' visible",
    "1 UntitledMenu2 MenuItem '' '' visible",
    "0 UntitledMenu0 MenuItem '' '' visible",
    "1 AppleAbout AppleMenuItem 'About...' '' visible",
    "1 UntitledMenu7 AppleMenuItem '' '' visible",
};

const char* const kEditItems[] = {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear"};

// Tells a handle that was never assigned from one whose object is gone, which expired() reports
// alike. owner_before compares the ownership records, and a record outlasts its object while a
// weak handle remains. If neither handle orders before the other, this one has no record either.
bool NeverSet(const std::weak_ptr<const Object>& handle) {
    const std::weak_ptr<const Object> empty;
    return !handle.owner_before(empty) && !empty.owner_before(handle);
}

class MenuTest : public OverlayFixture {
  protected:
    void ForEachItem(const std::function<void(MenuItem&)>& visit) {
        // A named std::function, because the walk has to call itself for the children.
        std::function<void(const Ref<MenuItem>&)> walk = [&](const Ref<MenuItem>& item) {
            visit(*item);
            for (const Ref<MenuItem>& child : item->Children()) walk(child);
        };
        for (const Ref<MenuItem>& menu : Menu()->Children()) walk(menu);
    }
};

TEST_F(MenuTest, TheFirstCallBuildsTheBarInOrder) {
    Menu::_implicitInstance = nullptr;
    // The keyword is needed because the function Menu hides the type of the same name.
    Ref<class Menu> bar = Menu();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Menu::_implicitInstance, bar);
    EXPECT_EQ(TreeOf(*bar), kTree);
}

TEST_F(MenuTest, LaterCallsYieldTheSameBarAndBuildNothing) {
    Ref<class Menu> first = Menu();
    const std::vector<Ref<MenuItem>> menus = first->Children();
    seams::MakeMenuChildMiss("UntitledMenu4");  // a build would fail now
    Ref<class Menu> again;
    ASSERT_NO_THROW(again = Menu());
    EXPECT_EQ(again, first);
    // Compares with the list copied before the second call, so replacing the menus inside the same
    // bar would show too.
    EXPECT_EQ(again->Children(), menus);
    EXPECT_EQ(TreeOf(*again), kTree);
}

TEST_F(MenuTest, AFailedBuildLetsItsBarGoAndTheNextCallBuildsAnew) {
    // These are the top-level menus that have children in kTree.
    for (const char* missing : {"UntitledMenu4", "UntitledMenu1", "UntitledMenu0"}) {
        SCOPED_TRACE(missing);
        Menu::_implicitInstance = nullptr;
        seams::MakeMenuChildMiss(missing);
        EXPECT_THROW(Menu(), NilObjectException);
        // A half-built bar left here would be handed out by the next call as if it were complete.
        EXPECT_EQ(Menu::_implicitInstance, nullptr);
        // The handle is weak, so holding it does not keep the failed bar alive and spoil the
        // expiry check.
        const std::weak_ptr<const Object> failed = seams::MenuChildMissedOn();
        EXPECT_FALSE(NeverSet(failed)) << "the bar being built asked for its menu";
        EXPECT_TRUE(failed.expired()) << "and was let go with its items";

        seams::MakeMenuChildMiss("");
        Ref<class Menu> bar = Menu();
        EXPECT_EQ(Menu::_implicitInstance, bar);
        EXPECT_EQ(TreeOf(*bar), kTree);
    }
}

TEST_F(MenuTest, EachAccessorFindsItsItemOfItsKind) {
    const struct {
        const char* name;
        std::function<Ref<MenuItem>(class MW&)> accessor;
        const char* kind;
    } cases[] = {
        {"UntitledMenu0", [](class MW& w) { return w.UntitledMenu0(); }, "MenuItem"},
        {"UntitledMenu7", [](class MW& w) { return w.UntitledMenu7(); }, "AppleMenuItem"},
        {"AppleAbout", [](class MW& w) { return w.AppleAbout(); }, "AppleMenuItem"},
        {"UntitledMenu1", [](class MW& w) { return w.UntitledMenu1(); }, "MenuItem"},
        {"UntitledMenu2", [](class MW& w) { return w.UntitledMenu2(); }, "MenuItem"},
        {"EditClear", [](class MW& w) { return w.EditClear(); }, "MenuItem"},
        {"EditPaste", [](class MW& w) { return w.EditPaste(); }, "MenuItem"},
        {"EditCopy", [](class MW& w) { return w.EditCopy(); }, "MenuItem"},
        {"EditCut", [](class MW& w) { return w.EditCut(); }, "MenuItem"},
        {"UntitledMenu3", [](class MW& w) { return w.UntitledMenu3(); }, "MenuItem"},
        {"EditUndo", [](class MW& w) { return w.EditUndo(); }, "MenuItem"},
        {"UntitledMenu4", [](class MW& w) { return w.UntitledMenu4(); }, "MenuItem"},
        {"UntitledMenu5", [](class MW& w) { return w.UntitledMenu5(); }, "MenuItem"},
        {"FileQuit", [](class MW& w) { return w.FileQuit(); }, "QuitMenuItem"},
        {"UntitledMenu6", [](class MW& w) { return w.UntitledMenu6(); }, "MenuItem"},
    };
    Ref<class MW> w = OpenWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<MenuItem> item;
        ASSERT_NO_THROW(item = c.accessor(*w));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Name, c.name);
        EXPECT_EQ(KindOf(*item), c.kind);
        // The accessor has to yield the very item in the window's bar, not another one with the
        // same name and kind.
        EXPECT_EQ(item, w->MenuBar()->_Lookup(c.name));
    }
}

TEST_F(MenuTest, EnableMenuItemsEnablesAboutAndQuitAndLeavesTheRestAsTheyWere) {
    Ref<class MW> w = OpenWindow();
    // Starting from false shows that the handler switches the two items on; starting from true
    // shows that it switches nothing off. With false, EditCut is expected to stay false while
    // FileQuit becomes true.
    for (const bool start : {false, true}) {
        SCOPED_TRACE(testing::Message() << "every item enabled: " << start);
        ForEachItem([start](MenuItem& item) { item.Enabled = start; });
        w->Event_EnableMenuItems();
        ForEachItem([start](MenuItem& item) {
            const bool enabledByTheHandler = item.Name == "AppleAbout" || item.Name == "FileQuit";
            EXPECT_EQ(item.Enabled, enabledByTheHandler || start) << item.Name;
        });
    }

    ForEachItem([](MenuItem& item) { item.Enabled = false; });
    w->_RefreshMenuItems();
    EXPECT_TRUE(w->AppleAbout()->Enabled);
    EXPECT_TRUE(w->FileQuit()->Enabled);
}

TEST_F(MenuTest, EachItemRunsItsOwnHandlerAboutChangingNothingAndQuitAskingToQuitWithZero) {
    const struct {
        const char* item;
        std::vector<Integer> quitsAsked;
    } cases[] = {{"AppleAbout", {}}, {"FileQuit", {0}}};
    Ref<class MW> w = OpenWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const WindowState before = WindowState::Of(*w);
        const std::function<bool()>* handler = w->_MenuHandler(c.item);
        ASSERT_NE(handler, nullptr);
        quitRequests.clear();
        // Called directly, the handler returns false, while choosing the item below returns true
        // even though the same handler is bound to it.
        EXPECT_FALSE((*handler)());
        EXPECT_EQ(quitRequests, c.quitsAsked) << "the handler bound to the item";

        quitRequests.clear();
        EXPECT_TRUE(w->_ChooseMenuItem(c.item));
        // Only whether a quit was asked for is compared here, not how often; the next check
        // requires each recorded code to be 0.
        EXPECT_EQ(quitRequests.empty(), c.quitsAsked.empty()) << "choosing the item";
        EXPECT_EQ(quitRequests, std::vector<Integer>(quitRequests.size(), 0));
        EXPECT_TRUE(WindowState::Of(*w) == before);
    }
}

TEST_F(MenuTest, TheEditItemsRunNoCodeOfTheProgram) {
    Ref<class MW> w = OpenWindow();
    // These two show that the lookup does find bound handlers, which gives the nil results below
    // their meaning.
    EXPECT_NE(w->_MenuHandler("AppleAbout"), nullptr);
    EXPECT_NE(w->_MenuHandler("FileQuit"), nullptr);
    for (const char* name : kEditItems) {
        SCOPED_TRACE(name);
        EXPECT_EQ(w->_MenuHandler(name), nullptr);
        const WindowState before = WindowState::Of(*w);
        EXPECT_TRUE(w->_ChooseMenuItem(name));
        EXPECT_TRUE(WindowState::Of(*w) == before);
        // Neither list is cleared between rounds, so a sound or quit request from opening the
        // window or from an earlier item would fail here too.
        EXPECT_TRUE(quitRequests.empty() && soundsPlayed.empty());
    }
}

}  // namespace
}  // namespace prank
