/*
 * Carries a program through start-up, the Qt event loop, a quit request and exit, and handles the
 * exceptions nobody caught. The steps share RuntimeState, whose phase decides what such an
 * exception means: while Running it is only reported, in other phases it also makes the exit
 * status 1. RuntimeInit has to come before the steps that store something there, since it replaces
 * the whole state. _RuntimeRun needs the Qt application that _RunFrameworkInitialization makes and
 * returns at once without one.
 */
#include "Runtime.h"

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "Activity.h"
#include "Application.h"
#include "Cast.h"
#include "ClassRegistry.h"
#include "FolderItem.h"
#include "RunStatic.h"
#include "RuntimeException.h"
#include "Window.h"
#include "internal/AudioDevice.h"
#include "internal/DisplayCheck.h"
#include "internal/PicturePrefetch.h"
#include "internal/ProgramCalls.h"
#include "internal/QtExitGuard.h"
#include "internal/RuntimeState.h"
#include "internal/ShellPluginBinding.h"
#include "internal/TestHooks.h"
#include "internal/UnhandledReporter.h"

namespace platform {

namespace {

constexpr const char* kShellPluginFile = "Shell.so";

std::string programName = "program";
std::unique_ptr<QApplication> qtApplication;
// QApplication keeps referring to the count and the array it was given, so both live at file level
// and outlast it.
int qtArgc = 1;
char* qtArgv[] = {programName.data(), nullptr};

void RegisterPlatformClasses() {
    ClassRegistry& registry = ClassRegistry::Shared();
    for (const char* name : {"Object", "Application", "Window", "Timer", "MenuBar", "MenuItem", "Picture"}) {
        // Object is the root and has an empty base name. The std::string makes this a comparison
        // of text rather than of pointers.
        registry.Register({name, name == std::string("Object") ? "" : "Object", nullptr});
    }
}

// For an executable app/bin/program this climbs to bin, then to app, and asks for Frameworks
// there. A nil on the way up raises the nil-object exception; the caller checks the result itself.
Ref<FolderItem> FrameworksFolder() {
    Ref<FolderItem> executable = _ExecutableFile();
    Ref<FolderItem> contents = Use(Use(executable).Parent()).Parent();
    return Use(contents).Child("Frameworks", true);
}

}  // namespace

RuntimeState& RuntimeState::Shared() {
    static RuntimeState state;
    return state;
}

void RuntimeInit() {
    Ref<FolderItem> executable = _ExecutableFile();
    if (executable) programName = executable->Name();
    // The pictures decode while start-up runs the screen capture.
    if (executable)
        PicturePrefetch::Shared().Start(executable->NativePath().parent_path().parent_path() / "Resources");
    // Assigning the name may have moved the string's buffer, so the pointer is taken again.
    qtArgv[0] = programName.data();
    // A run started anew in the same process must not see the last one's quit request, exit code
    // or application object.
    RuntimeState::Shared() = RuntimeState{};
    UnhandledReporter::Shared().Clear();
    _ResetRunStatics();
}

void RuntimePerformInitializers(std::span<const Initializer> programInitializers) {
    RegisterPlatformClasses();
    for (Initializer initializer : programInitializers) initializer();
}

void _RuntimeSetExceptionHelper(ExceptionHelper helper) { RuntimeState::Shared().helper = helper; }

std::exception_ptr _CallFunctionWithExceptionHandling(void (*function)(void*), void* argument) {
    try {
        function(argument);
        return nullptr;
    } catch (const RuntimeException&) {
        // The pointer keeps the exception's own class, so a later rethrow can still tell a
        // NilObjectException from its base.
        return std::current_exception();
    }
}

void _RuntimeSetFrameworkVersion(double version) { RuntimeState::Shared().frameworkVersion = version; }

void _SetSupportsHiDPI(bool supported) { RuntimeState::Shared().supportsHiDPI = supported; }

void _RuntimeInitExternalClasses() {
    ClassRegistry& registry = ClassRegistry::Shared();
    for (const char* name : {"Variant", "RuntimeException", "NilObjectException", "OutOfBoundsException",
                             "IllegalCastException", "MessageDialog", "WeakRef"}) {
        registry.Register({name, "Object", nullptr});
    }
}

void _InitPluginEntrypoints() {
    Activity step("_InitPluginEntrypoints");
    Ref<FolderItem> frameworks = FrameworksFolder();
    if (!frameworks) throw RuntimeException("the bundle has no Frameworks folder for the shell plug-in");
    ShellPluginBinding::Shared().Bind((frameworks->NativePath() / kShellPluginFile).string());
}

void _RuntimeRegisterAppObject(const Ref<Application>& app) { RuntimeState::Shared().app = app; }

Ref<Application> _GetAppObject() { return RuntimeState::Shared().app; }

void _RunFrameworkInitialization(void (*lateStartup)()) {
    Activity step("_RunFrameworkInitialization");
    RuntimeState& state = RuntimeState::Shared();
    state.phase = RuntimeState::Phase::Starting;
    {
        DisplayCheck display;
        // Qt reads this variable while the application object is being constructed, so it has to
        // be set before that.
        if (!state.supportsHiDPI) qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        // Qt allows one application object at a time, so one that already exists is used as it is.
        if (!QApplication::instance()) {
            // Qt can end the process from inside the QApplication constructor when no display
            // plug-in loads, so the guard is told both before and after it.
            QtExitGuard::Shared().StartingPlatform(display.Platform(), display.Socket());
            qtApplication = std::make_unique<QApplication>(qtArgc, qtArgv);
            QtExitGuard::Shared().PlatformStarted();
        }
    }
    // The program goes on with no window open; ending the loop is left to Quit.
    QApplication::setQuitOnLastWindowClosed(false);
    if (state.app) RaiseEvent(*state.app, "Opening");
    CallProgram("late start-up", lateStartup);
}

void _RuntimeRun() {
    RuntimeState& state = RuntimeState::Shared();
    // A quit during start-up finds no loop to end, and exec would then wait for an exit that has
    // already been asked for.
    if (state.quitRequested || !QCoreApplication::instance()) return;
    state.phase = RuntimeState::Phase::Running;
    QCoreApplication::exec();
    state.phase = RuntimeState::Phase::Ended;
}

void RuntimePerformFinalizers() {
    // Windows go first because Qt widgets must not outlive the application object, which is
    // released once audio and the picture prefetch have been stopped.
    Window::_DestroyAll();
    AudioDevice::Shared().Close();
    PicturePrefetch::Shared().Stop();
    qtApplication.reset();
    UnhandledReporter::Shared().TellRepeats();
}

std::int32_t RuntimeExit() {
    std::fflush(stdout);
    std::fflush(stderr);
    const RuntimeState& state = RuntimeState::Shared();
    // A failed start-up wins over a quit code: with a recorded code of 3 the status is still 1.
    return state.startupFailed ? 1 : static_cast<std::int32_t>(state.exitCode);
}

namespace {

// For exceptions outside the RuntimeException family, which carry no activity of their own; the
// one current at this moment is reported instead.
void ReportOther(const std::string& className, const std::string& message) {
    RuntimeState& state = RuntimeState::Shared();
    UnhandledReporter::Shared().Report(className, message,
                                       Activity::Current().empty() ? "the runtime" : Activity::Current());
    if (state.phase != RuntimeState::Phase::Running) state.startupFailed = true;
}

}  // namespace

void _UnhandledException(const RuntimeException& exception) {
    QtExitGuard::Shared().EndRunIfDisplayWentAway();
    RuntimeState& state = RuntimeState::Shared();
    if (state.phase == RuntimeState::Phase::Running) {
        UnhandledReporter::Shared().Report(exception);
        return;
    }
    state.startupFailed = true;
    const std::string where =
        exception.Activity().empty() ? "start-up (" + exception.Where() + ")" : exception.Where();
    UnhandledReporter::Shared().Report(exception.ClassName(), exception.Message(), where);
}

// Rethrowing recovers the type behind the pointer. RuntimeException is itself a std::exception, so
// its handler has to come first.
void _UnhandledException(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const RuntimeException& runtimeException) {
        _UnhandledException(runtimeException);
    } catch (const std::exception& other) {
        ReportOther(_TypeName(typeid(other)), other.what());
    } catch (...) {
        ReportOther("exception", "of an unknown kind");
    }
}

void Quit(Integer exitCode) {
    RuntimeState& state = RuntimeState::Shared();
    WithHooks([&](TestHooks& hooks) { hooks.recorder.quitRequested(exitCode); });
    if (state.quitRequested) return;
    // A true answer drops the request before anything is recorded, so a later Quit asks again.
    // Without a handler the answer counts as false.
    if (state.app && RaiseEventReturning<bool>(*state.app, "CancelClosing").value_or(false)) return;
    // Set before Closing is raised, so a Quit made by that handler returns at the check above
    // instead of raising Closing again.
    state.quitRequested = true;
    state.exitCode = exitCode;
    Window::_HideAll();
    if (state.app) RaiseEvent(*state.app, "Closing");
    // This only tells the loop to end; the exit status is taken from the state, as _RuntimeRun
    // ignores what exec returns.
    if (QCoreApplication::instance()) QCoreApplication::exit(static_cast<int>(exitCode));
}

bool _SupportsHiDPI() { return RuntimeState::Shared().supportsHiDPI; }

std::string _ProgramName() { return programName; }

}  // namespace platform
