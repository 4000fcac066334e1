/*
 * Drives the runtime's start-up, exception reporting and quitting inside the test process, with a
 * scripted application object in place of a real program. The fixture resets the shared runtime
 * state, starts the framework and registers the object; a test then calls the runtime's entry
 * points and reads the object's counters, the captured stderr and RuntimeExit. Because that state
 * is shared by the whole process, it is reset before and after each test.
 */
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/EventTable.h"
#include "platform/NilObjectException.h"
#include "platform/Runtime.h"
#include "platform/TestSeams.h"
#include "platform/internal/ProgramCalls.h"
#include "platform/internal/RuntimeState.h"
#include "platform/internal/UnhandledReporter.h"

namespace platform {
namespace {

// An application object that records its events and can be told to fail or to refuse quitting.
class ScriptedApp : public Application {
  public:
    int openings = 0;
    int closings = 0;
    int cancelQuestions = 0;
    bool refuseQuit = false;
    bool failOpening = false;

    void Opening() {
        // Counted before the throw, so an Opening that fails still counts as raised.
        ++openings;
        if (failOpening) throw NilObjectException();
    }
    void Closing() { ++closings; }
    bool CancelClosing() {
        ++cancelQuestions;
        return refuseQuit;
    }

    const EventTable& Events() const override {
        static const EventTable table = [] {
            // Built once, at the first call, and shared by all instances, so it holds member
            // functions and no object of its own.
            EventTable t;
            t.Bind("Opening", "Opening", &ScriptedApp::Opening)
                .Bind("Closing", "Closing", &ScriptedApp::Closing)
                .Bind("CancelClosing", "CancelClosing", &ScriptedApp::CancelClosing);
            return t;
        }();
        return table;
    }
};

class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset comes first so that an exit status or quit request left by an earlier run does
        // not carry over; the application object is registered once the framework has started.
        seams::ResetRuntime();
        seams::StartFramework();
        app = New<ScriptedApp>();
        _RuntimeRegisterAppObject(app);
    }
    void TearDown() override { seams::ResetRuntime(); }

    Ref<ScriptedApp> app;
};

// A global, because the late start-up is passed as a plain function pointer, which cannot carry
// captured state. Tests that read it set it to 0 first.
int lateStartups = 0;
void CountingLateStartup() { ++lateStartups; }
void FailingLateStartup() { throw NilObjectException(); }

TEST_F(RuntimeTest, FrameworkInitializationRaisesOpeningThenCallsTheLateStartup) {
    lateStartups = 0;
    _RunFrameworkInitialization(&CountingLateStartup);
    EXPECT_EQ(app->openings, 1);
    EXPECT_EQ(lateStartups, 1);
}

TEST_F(RuntimeTest, AStartupExceptionEndsStartupWithOneLineAndStatusOne) {
    struct Case {
        bool failOpening;
        void (*lateStartup)();
        const char* where;
    };
    for (const Case& c : {Case{true, &CountingLateStartup, "ScriptedApp.Opening"},
                          Case{false, &FailingLateStartup, "late start-up"}}) {
        // Called again for each case, since the case before leaves exit status 1 and its own
        // application object behind.
        SetUp();
        lateStartups = 0;
        app->failOpening = c.failOpening;
        ::testing::internal::CaptureStderr();
        try {
            _RunFrameworkInitialization(c.lateStartup);
            ADD_FAILURE() << "the exception did not reach the caller";
        } catch (const RuntimeException& e) {
            // Stands in for the program's outermost handler: the initialization lets the exception
            // through, and this call writes the line and sets the status.
            _UnhandledException(e);
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Zero in both cases: a failing Opening keeps the late start-up from being called, and the
        // failing late start-up does not count itself.
        EXPECT_EQ(lateStartups, 0) << c.where;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("NilObjectException in " + std::string(c.where)), std::string::npos) << err;
        EXPECT_NE(err.find("a nil object was used"), std::string::npos) << err;
        EXPECT_EQ(RuntimeExit(), 1);
    }
}

TEST_F(RuntimeTest, AStartupFailureOutsideAnyHandlerIsSaidToBeInStartUp) {
    ::testing::internal::CaptureStderr();
    try {
        throw NilObjectException();
    } catch (const RuntimeException& e) {
        _UnhandledException(e);
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    // With no handler to name, the message gives start-up and the source file where the exception
    // was thrown.
    EXPECT_NE(err.find("NilObjectException in start-up (RuntimeTest.cpp:"), std::string::npos) << err;
    EXPECT_EQ(RuntimeExit(), 1);
}

TEST_F(RuntimeTest, AnExceptionInAHandlerDuringTheRunIsToldOnceWithItsCountAtTheEnd) {
    // No event loop runs here, so the phase is set by hand; the outcome for an exception depends
    // on it, status 1 during start-up and 0 during the run.
    RuntimeState::Shared().phase = RuntimeState::Phase::Running;
    int ranAfter = 0;
    ::testing::internal::CaptureStderr();
    for (int tick = 0; tick < 3; ++tick) {
        // CallProgram has to catch the exception itself, otherwise the loop would end at the first
        // tick and ranAfter would not reach 3.
        CallProgram("MW.TM1_Action", [] { throw NilObjectException(); });
        ++ranAfter;
    }
    const std::string during = ::testing::internal::GetCapturedStderr();
    ::testing::internal::CaptureStderr();
    // The repeats are held back until this call. Three throws give one line during the run and the
    // count "(3 times)" here.
    UnhandledReporter::Shared().TellRepeats();
    const std::string atEnd = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(ranAfter, 3);
    EXPECT_EQ(std::count(during.begin(), during.end(), '\n'), 1) << during;
    EXPECT_NE(during.find("unhandled NilObjectException in MW.TM1_Action"), std::string::npos) << during;
    EXPECT_NE(atEnd.find("(3 times)"), std::string::npos) << atEnd;
    EXPECT_EQ(RuntimeExit(), 0) << "an exception during the run does not change the exit status";
}

TEST_F(RuntimeTest, QuitAsksCancelClosingRaisesClosingAndEndsOnce) {
    Quit(0);
    // Comes after an accepted request, so it must neither ask nor close again, nor replace code 0
    // with 5.
    Quit(5);
    EXPECT_EQ(app->cancelQuestions, 1);
    EXPECT_EQ(app->closings, 1);
    EXPECT_EQ(RuntimeExit(), 0) << "the first request's code stands";
}

TEST_F(RuntimeTest, ACancelledQuitLeavesTheRunGoing) {
    app->refuseQuit = true;
    Quit(3);
    EXPECT_EQ(app->closings, 0);
    // A refusal has to leave no request behind, otherwise the second Quit(3) would be taken for a
    // repeat and Closing would not be raised.
    EXPECT_FALSE(RuntimeState::Shared().quitRequested);
    app->refuseQuit = false;
    Quit(3);
    EXPECT_EQ(app->closings, 1);
    EXPECT_EQ(RuntimeExit(), 3);
}

}  // namespace
}  // namespace platform
