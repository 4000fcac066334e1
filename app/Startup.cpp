/*
 * Carries the program through start-up and into its run. _Main installs the exception helper, sets
 * up the application object in _EarlyStartup, hands _LateStartup to the framework, and then calls
 * the runtime's run function. A C++ exception that leaves one of these steps ends in
 * _UnhandledException.
 */
#include "app/Startup.h"

#include <array>

#include "app/App.h"
#include "app/FileTypes.h"
#include "app/VariantSettings.h"
#include "menus/Menu.h"
#include "overlay/MW.h"
#include "overlay/TimerControl.h"
#include "platform/RuntimeException.h"

namespace prank {

namespace {

constexpr double kFrameworkVersion = 2019.02;
constexpr Integer kMajorVersion = 1;

constexpr std::array<Initializer, 6> kInitializers = {
    [] { App::_ClassRecord(); },          [] { _wrapper_TM1::_ClassRecord(); },
    [] { _wrapper_TM2::_ClassRecord(); }, [] { _wrapper_TM3::_ClassRecord(); },
    [] { MW::_ClassRecord(); },           [] { Menu::_ClassRecord(); },
};

}  // namespace

// The span only points into kInitializers, which has static storage and so outlives it.
const std::span<const Initializer> kProgramInitializers = kInitializers;

void _Main() {
    try {
        _RuntimeSetExceptionHelper(&_CallFunctionWithExceptionHandling);
        _RuntimeSetFrameworkVersion(kFrameworkVersion);
        _EarlyStartup();
        _RunFrameworkInitialization(&_LateStartup);
        _RuntimeRun();
    } catch (const RuntimeException& exception) {
        // The typed handler stands before the catch-all, so a RuntimeException is passed on as
        // itself and not as an exception pointer.
        _UnhandledException(exception);
    } catch (...) {
        _UnhandledException(std::current_exception());
    }
}

void _EarlyStartup() {
    _SetSupportsHiDPI(true);
    _RuntimeInitExternalClasses();
    _InitPluginEntrypoints();
    _InitFileTypes();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
}

void _InitFileTypes() { FileTypes::_Initialize(); }

void _NewAppInstance() {
    Ref<class App> app = New<class App>();
    Use(app).Constructor();
    Use(app)._x_SetVersionData(kMajorVersion, variant::kMinorVersion, 0, 0, 0, "", "", "");
    Use(app).SetMenuBar(Menu());
    // Registered last, so that App() first yields the object with its version and menu bar set.
    _RuntimeRegisterAppObject(app);
}

// The application object has no menu handlers of its own.
void _ApplicationAddMenuHandlers() {}

void _LateStartup() { _MakeDefaultView(); }

void _MakeDefaultView() { MW(); }

}  // namespace prank
