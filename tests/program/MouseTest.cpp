/*
 * Tests how the overlay window answers mouse presses, releases, closing and its remaining events,
 * under a clock and random draws that the test sets. A press leaves two tick readings in dClick,
 * one from its start and one from its end, and the next press is measured against the second. Too
 * short a gap asks the program to quit. Effects are read from the lists that the fixture's
 * recorder fills, so tests clear those lists where earlier events would blur the result.
 */
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <functional>
#include <optional>

#include "OverlayFixture.h"
#include "WindowState.h"
#include "platform/Graphics.h"
#include "platform/internal/WindowWidget.h"

namespace prank {
namespace {

class MouseTest : public OverlayFixture {
  protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        w = OpenWindow();
    }

    // The clock stands still during the call unless a recorder callback moves it, so both readings
    // normally equal ticks.
    bool PressAt(Integer ticks) {
        seams::SetTicks(ticks);
        return w->Event_MouseDown(10, 10);
    }

    void Send(QEvent::Type type, QPointF at) {
        // Qt's buttons argument is the state after the event: the left button is down after a
        // press and up after a release.
        QMouseEvent event(type, at, at, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->_Widget(), &event);
    }

    Ref<class MW> w;
};

TEST_F(MouseTest, APressQuitsWhenItBeginsLessThan20TicksAfterThePreviousOneWasHandled) {
    const struct {
        std::optional<Integer> previous;
        Integer press;
        bool quits;
        const char* what;
    } cases[] = {
        {1000, 1019, true, "19 ticks on"},
        {1000, 1020, false, "20 ticks on"},
        {1000, 999, true, "the clock one tick back"},
        {1000, 100, true, "the clock far back"},
        {std::nullopt, 19, true, "the first press, tested against 0"},
        {std::nullopt, 20, false, "the first press at 20"},
        {std::nullopt, -5, true, "the first press before 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh readings for each row, so a row without a previous press is measured against 0 and
        // not against the row before.
        w->dClick = NewArray<Integer>(1);
        if (c.previous) {
            EXPECT_TRUE(PressAt(*c.previous));
        }
        // Drops whatever the preparing press recorded, leaving only the answer to the press under
        // test.
        quitRequests.clear();
        EXPECT_TRUE(PressAt(c.press)) << "every press is handled";
        EXPECT_EQ(quitRequests, c.quits ? std::vector<Integer>{0} : std::vector<Integer>{});
        EXPECT_EQ(w->dClick->Items(), (std::vector<Integer>{c.press, c.press}));
    }
}

TEST_F(MouseTest, ALongPressReleasedJustBeforeTheNextPressDoesNotQuit) {
    PressAt(1000);
    seams::SetTicks(1030);
    w->Event_MouseUp(10, 10);
    EXPECT_TRUE(PressAt(1035)) << "5 ticks after the release, 35 after the press";
    // Measured from the release the gap would be 1035 - 1030 = 5, under 20, and would quit. The
    // list was not cleared, so this covers the press at 1000 as well.
    EXPECT_TRUE(quitRequests.empty());
}

TEST_F(MouseTest, AQuittingPressRunsOnAndStoresItsSecondReading) {
    seams::Recorder recorder = Recording();
    // This replaces the fixture's callback, so it has to record the code itself.
    recorder.quitRequested = [&](Integer code) {
        quitRequests.push_back(code);
        seams::SetTicks(100);  // the clock moves on while the press is handled
    };
    seams::SetRecorder(recorder);
    EXPECT_TRUE(PressAt(5));
    EXPECT_EQ(quitRequests, std::vector<Integer>{0});
    // The first reading was taken before the quit request and the second after it, so a quitting
    // press still runs to its end.
    EXPECT_EQ(w->dClick->Items(), (std::vector<Integer>{5, 100}));

    quitRequests.clear();
    // 115 - 100 = 15 is under 20 and quits, whereas 115 - 5 = 110 would not.
    EXPECT_TRUE(PressAt(115)) << "110 after that press began, 15 after its handling ended";
    EXPECT_EQ(quitRequests, std::vector<Integer>{0});
}

TEST_F(MouseTest, ClosingTheWindowAsksToQuitWithZero) {
    const struct {
        const char* how;
        std::function<void(class MW&)> close;
    } cases[] = {
        {"the Close handler", [](class MW& w) { w.Event_Close(); }},
        {"closing the window", [](class MW& w) { w._Widget()->close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        quitRequests.clear();
        c.close(*w);
        EXPECT_EQ(quitRequests, std::vector<Integer>{0});
    }
}

TEST_F(MouseTest, EveryPressIsHandledSoItsReleaseCracksTheGlassThere) {
    seams::SetTicks(1000);
    // Fixed draws give the star a known shape, so its point can be checked by number.
    seams::ScriptRnd({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Send(QEvent::MouseButtonPress, QPointF(200, 120));
    Send(QEvent::MouseButtonRelease, QPointF(200, 120));
    EXPECT_EQ(soundsPlayed, std::vector<std::string>{"Gachan.aiff"});
    ASSERT_EQ(polygonsFilled.size(), 2u);
    EXPECT_EQ(polygonsFilled[0][1], 200) << "the star around the release point";
    // Together with the entry before it, this is the point (200, 170), 50 below the release point.
    EXPECT_EQ(polygonsFilled[0][2], 120 + 50);
}

TEST_F(MouseTest, TheOtherWindowEventsChangeNothing) {
    QImage canvas(16, 16, QImage::Format_RGB32);
    canvas.fill(Qt::gray);
    const QImage untouched = canvas.copy();
    const struct {
        const char* event;
        std::function<void(class MW&)> raise;
    } cases[] = {
        {"MouseMove", [](class MW& w) { w.Event_MouseMove(30, 40); }},
        {"Activate", [](class MW& w) { w.Event_Activate(); }},
        {"Moved", [](class MW& w) { w.Event_Moved(); }},
        {"Paint",
         [&canvas](class MW& w) {
             QPainter painter(&canvas);
             Ref<Graphics> g = Graphics::_OnPainter(painter);
             w.Event_Paint(g, New<Array<Rect>>(std::initializer_list<Rect>{Rect{0, 0, 16, 16}}));
             g->_Detach();
         }},
    };
    seams::SetTicks(5000);
    w->Event_MouseDown(1, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        soundsPlayed.clear();
        scriptsRun.clear();
        quitRequests.clear();
        // Draws are scripted only to be counted: a handler that used one would leave fewer than
        // two and one.
        seams::ScriptRandom({1, 2});
        seams::ScriptRnd({0.5});
        const WindowState before = WindowState::Of(*w);
        c.raise(*w);
        EXPECT_TRUE(WindowState::Of(*w) == before);
        EXPECT_EQ(seams::RandomDrawsLeft(), 2u);
        EXPECT_EQ(seams::RndDrawsLeft(), 1u);
        EXPECT_TRUE(soundsPlayed.empty() && scriptsRun.empty() && quitRequests.empty());
        EXPECT_EQ(canvas, untouched) << "nothing is drawn over the backdrop";
    }
}

}  // namespace
}  // namespace prank
