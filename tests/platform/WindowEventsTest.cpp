/*
 * Sends made-up mouse events to a window's widget and checks which of them reach the window's own
 * handlers. AnsweringWindow takes its reply to each press from a queue and logs the calls it gets.
 * A press that was refused must leave its release out of that log, also when the presses come as a
 * quick pair. The runtime is reset around each test.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <deque>

#include "platform/EventTable.h"
#include "platform/TestSeams.h"
#include "platform/Window.h"
#include "platform/internal/WindowWidget.h"

namespace platform {
namespace {

// A window whose MouseDown answers as it is told, press after press, and that records what it gets.
class AnsweringWindow : public Window {
  public:
    std::deque<bool> answers;
    std::vector<std::string> received;

    bool MouseDown(Integer, Integer) {
        received.push_back("down");
        // The queue must hold one answer for each press sent, because front on an empty deque is
        // undefined.
        const bool handled = answers.front();
        answers.pop_front();
        return handled;
    }
    void MouseUp(Integer, Integer) { received.push_back("up"); }

    const EventTable& Events() const override {
        // One table serves each window of this class, as it binds member functions and no
        // particular object.
        static const EventTable table = [] {
            EventTable t;
            t.Bind("MouseDown", "MouseDown", &AnsweringWindow::MouseDown)
                .Bind("MouseUp", "MouseUp", &AnsweringWindow::MouseUp);
            return t;
        }();
        return table;
    }
};

class WindowEventsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        seams::ResetRuntime();
        seams::StartFramework();
    }
    void TearDown() override { seams::ResetRuntime(); }
};

TEST_F(WindowEventsTest, OnlyAPressThatMouseDownHandledHasItsReleaseDelivered) {
    // Qt delivers the second press of a quick pair as a double click.
    const auto press = QEvent::MouseButtonPress;
    const auto release = QEvent::MouseButtonRelease;
    const auto second = QEvent::MouseButtonDblClick;
    // The answer counts for its own press only. With false then true, the first release is dropped
    // and the second delivered, giving down, down, up; a flag left over from the earlier press
    // would show in the mixed pairs.
    const struct {
        const char* what;
        std::deque<bool> answers;
        std::vector<QEvent::Type> sent;
        std::vector<std::string> received;
    } cases[] = {
        {"a handled press", {true}, {press, release}, {"down", "up"}},
        {"a press not handled", {false}, {press, release}, {"down"}},
        {"a quick pair, both handled",
         {true, true},
         {press, release, second, release},
         {"down", "up", "down", "up"}},
        {"a quick pair, only the first handled",
         {true, false},
         {press, release, second, release},
         {"down", "up", "down"}},
        {"a quick pair, only the second handled",
         {false, true},
         {press, release, second, release},
         {"down", "down", "up"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = New<AnsweringWindow>();
        window->Constructor();
        window->answers = c.answers;
        for (const QEvent::Type type : c.sent) {
            const QPointF at(20, 30);
            // Qt's last button argument is the state after the event, so a release has no button
            // held while a press has the left one.
            QMouseEvent event(type, at, at, Qt::LeftButton, type == release ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
            // sendEvent delivers before it returns and does not take ownership, so the event can
            // live on the stack and the log is complete when the loop ends.
            QCoreApplication::sendEvent(window->_Widget(), &event);
        }
        EXPECT_EQ(window->received, c.received);
    }
}

}  // namespace
}  // namespace platform
