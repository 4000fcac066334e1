#pragma once

#include <exception>
#include <span>
#include <string>

#include "Integer.h"
#include "Ref.h"

namespace platform {

class Application;
class RuntimeException;

// The runtime's start-up and exit steps, in the order a program's entry calls them.

using Initializer = void (*)();
// Calls the function with the argument; returns nil when it completes, the runtime exception that escaped it
// otherwise, and passes any other exception on.
using ExceptionHelper = std::exception_ptr (*)(void (*function)(void*), void* argument);

void RuntimeInit();
// The platform's own class tables and statics first, then the program's initialisers in the order given.
void RuntimePerformInitializers(std::span<const Initializer> programInitializers);
void _RuntimeSetExceptionHelper(ExceptionHelper helper);
std::exception_ptr _CallFunctionWithExceptionHandling(void (*function)(void*), void* argument);
void _RuntimeSetFrameworkVersion(double version);
void _SetSupportsHiDPI(bool supported);
void _RuntimeInitExternalClasses();
// Opens the shell plug-in from the bundle's Frameworks folder and binds its entry points by name.
void _InitPluginEntrypoints();
void _RuntimeRegisterAppObject(const Ref<Application>& app);
Ref<Application> _GetAppObject();
// Starts the framework: checks the display, makes the Qt application, raises the application object's
// Opening, then calls the late start-up back.
void _RunFrameworkInitialization(void (*lateStartup)());
// The event loop; returns when the application has quit.
void _RuntimeRun();
void RuntimePerformFinalizers();
// The process's exit status: the code of the quit request, or 1 when start-up ended with an exception.
std::int32_t RuntimeExit();
// The handling of an exception that no handler caught.
void _UnhandledException(const RuntimeException& exception);
void _UnhandledException(std::exception_ptr exception);

// The quit request: asks the application object whether to cancel, raises its Closing, then ends the event
// loop with the code. A request made while one is under way changes nothing.
void Quit(Integer exitCode = 0);

// What the runtime knows of the running program.
bool _SupportsHiDPI();
std::string _ProgramName();

}  // namespace platform
