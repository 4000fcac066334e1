#pragma once

#include <string>

#include "app/Platform.h"
#include "platform/AppleMenuItem.h"
#include "platform/Array.h"
#include "platform/ClassInfo.h"
#include "platform/Color.h"
#include "platform/Graphics.h"
#include "platform/MenuItem.h"
#include "platform/Picture.h"
#include "platform/QuitMenuItem.h"
#include "platform/Random.h"
#include "platform/Rect.h"
#include "platform/Timer.h"
#include "platform/Window.h"

namespace prank {

// The overlay window, the program's only window. It holds the whole state of the effect: the background
// picture shown as its backdrop, the glass layer and its mask, the two creature slots, the counters and the
// random source that its three timers share.
class MW : public Window {
  public:
    MW();
    ~MW() override;
    static const ClassInfo& _ClassRecord();

    Ref<Picture> BGMask;
    Ref<Picture> BGpic;
    Ref<Array<Integer>> cockX;
    Ref<Array<Integer>> cockY;
    Ref<Array<Integer>> dClick;
    Ref<Array<Ref<Picture>>> cockPic;
    Ref<Array<Integer>> cockB;
    Integer refreshT = 0;
    Integer ocockX = 0;
    Integer ocockY = 0;
    Ref<Array<Integer>> repeatT;
    Ref<Array<Integer>> dirX;
    Ref<Array<Integer>> dirY;
    Integer selfWidth = 0;
    Integer selfHeight = 0;
    Ref<Random> rd;
    Color BGMaskColor{};
    Ref<Picture> BGMaskBack;

    void __Init();
    void __Exit();

    void Layout();
    void CreateControls();
    virtual void _CreateControls0();

    Ref<Timer> TM1();
    Ref<Timer> TM2();
    Ref<Timer> TM3();
    void TM1_Action(Ref<Timer> timer);
    void TM2_Action(Ref<Timer> timer);
    void TM3_Action(Ref<Timer> timer);

    // Menu items, found by name in the window's menu bar.
    Ref<MenuItem> UntitledMenu0();
    Ref<AppleMenuItem> UntitledMenu7();
    Ref<AppleMenuItem> AppleAbout();
    Ref<MenuItem> UntitledMenu1();
    Ref<MenuItem> UntitledMenu2();
    Ref<MenuItem> EditClear();
    Ref<MenuItem> EditPaste();
    Ref<MenuItem> EditCopy();
    Ref<MenuItem> EditCut();
    Ref<MenuItem> UntitledMenu3();
    Ref<MenuItem> EditUndo();
    Ref<MenuItem> UntitledMenu4();
    Ref<MenuItem> UntitledMenu5();
    Ref<QuitMenuItem> FileQuit();
    Ref<MenuItem> UntitledMenu6();
    void AddMenuHandlers(Ref<Window> window);

    void Event_MouseUp(Integer x, Integer y);
    void Event_EnableMenuItems();
    void Event_MouseMove(Integer x, Integer y);
    bool Event_MouseDown(Integer x, Integer y);
    void Event_Close();
    void Event_Activate();
    void Event_Moved();
    void Event_Paint(Ref<Graphics> g, Ref<Array<Rect>> areas);
    void Event_Open();
    bool _AppleAbout_Action();
    bool _FileQuit_Action();
    void CopyScreen();
    void GlassBrake(Integer x, Integer y);

    const EventTable& Events() const override;

    // The design-time settings: the window's block, and the block of the timer of that name.
    static std::string _WindowSettings();
    static std::string _TimerSettings(const std::string& timer);

  private:
    template <class Control>
    void CreateTimer(const std::string& name, void (MW::*action)(Ref<Timer>));
    template <class Item>
    Ref<Item> MenuItemNamed(const std::string& name);

    void MakeBackgroundPicture(Integer width, Integer height);
    void MakeGlassLayer(Integer width, Integer height);
    void MakeInitialMask(Integer width, Integer height);
    void LoadFirstCreaturePictures();

    bool ReEntryDue(Integer slot) const;
    void ReEnter(Integer slot);
    void DrawCreature(Integer slot);
    void Move();
    void ChangePeriodWhenDue();

    void PaintOver();
    void CrackAtRandom();
};

// The window, created at the first call.
Ref<class MW> MW();

}  // namespace prank
