/*
 * Drives Timer with a real Qt event loop and counts the ticks that its Action handlers see.
 * Counted ties a timer to a counter, and RunLoopFor gives the loop time to deliver the ticks. As
 * real time is involved, repeating timers are checked against wide limits, not exact counts.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/NilObjectException.h"
#include "platform/Timer.h"
#include "platform/internal/RuntimeState.h"
#include "platform/internal/UnhandledReporter.h"

namespace platform {
namespace {

// Runs the event loop for a while, as the run would.
void RunLoopFor(int milliseconds) {
    // Qt timers fire only while events are processed, so sleeping here would give no ticks at all.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The handler keeps a pointer to this object, so a Counted must stay where it was built while its
// timer can fire.
struct Counted {
    Ref<Timer> timer = New<Timer>();
    int ticks = 0;
    Counted() {
        AddHandler(timer->Action, [this](Ref<Timer> fired) {
            EXPECT_EQ(fired, timer);
            ++ticks;
        });
    }
};

TEST(TimerTest, RunModesOffOnceAndRepeating) {
    // A period of 20 ms fits about 12 times into 250 ms; 4 to 40 leaves room for a slow machine.
    const struct {
        Integer runMode;
        int atLeast, atMost;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 4, 40}};
    for (const auto& c : cases) {
        Counted counted;
        counted.timer->SetPeriod(20);
        counted.timer->SetRunMode(c.runMode);
        RunLoopFor(250);
        EXPECT_GE(counted.ticks, c.atLeast) << "run mode " << c.runMode;
        EXPECT_LE(counted.ticks, c.atMost) << "run mode " << c.runMode;
    }
}

TEST(TimerTest, APeriodSetInTheHandlerAppliesToTheTicksThatFollow) {
    Counted counted;
    counted.timer->SetPeriod(30);
    counted.timer->SetRunMode(2);
    AddHandler(counted.timer->Action, [&](Ref<Timer>) { counted.timer->SetPeriod(5000); });
    // This tick is fired by hand. At the old period of 30 ms the next 300 ms would bring more, so
    // a count of 1 shows that the new period already holds.
    counted.timer->_Fire();
    RunLoopFor(300);
    EXPECT_EQ(counted.ticks, 1);
    EXPECT_EQ(counted.timer->Period(), 5000);
}

TEST(TimerTest, APeriodOfZeroFiresAtTheNextPassOfTheLoop) {
    Counted counted;
    counted.timer->SetPeriod(0);
    counted.timer->SetRunMode(1);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(counted.ticks, 1);
}

TEST(TimerTest, DuringTheRunATickThatRaisesIsReportedAndTheTimerGoesOn) {
    // The phase is shared by the whole process, so it is set back below, and the reporter is
    // cleared, before another test runs.
    RuntimeState::Shared().phase = RuntimeState::Phase::Running;
    Counted counted;
    AddHandler(counted.timer->Action, [](Ref<Timer>) { throw NilObjectException(); });
    counted.timer->SetPeriod(10);
    counted.timer->SetRunMode(2);
    ::testing::internal::CaptureStderr();
    RunLoopFor(200);
    const std::string err = ::testing::internal::GetCapturedStderr();
    RuntimeState::Shared().phase = RuntimeState::Phase::Starting;
    UnhandledReporter::Shared().Clear();
    EXPECT_GE(counted.ticks, 3);
    // At least three ticks have raised by now, yet the report is a single line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
}  // namespace platform
