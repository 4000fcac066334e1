/*
 * Runs calls into the program under a named activity, through the helper where one is set, and
 * hands exceptions that escape in the Running phase to the unhandled-exception reporting.
 */
#include "ProgramCalls.h"

#include <cstdio>

#include "../Activity.h"
#include "../Cast.h"
#include "RuntimeState.h"
#include "UnhandledReporter.h"

namespace platform {

namespace {

void Trampoline(void* call) { (*static_cast<const std::function<void()>*>(call))(); }

void CallUnderHelper(ExceptionHelper helper, const std::function<void()>& call) {
    // The helper takes a plain function and a void pointer, so the call travels by its address;
    // Trampoline casts the const back.
    std::exception_ptr escaped = helper(&Trampoline, const_cast<std::function<void()>*>(&call));
    if (escaped) _UnhandledException(escaped);
}

}  // namespace

std::string HandlerLabel(const Object& target, const std::string& handlerName) {
    return _TypeName(typeid(target)) + "." + handlerName;
}

void CallProgram(const std::string& label, const std::function<void()>& call) {
    Activity activity(label);
    RuntimeState& state = RuntimeState::Shared();
    if (state.phase != RuntimeState::Phase::Running) {
        call();
        return;
    }
    try {
        if (state.helper) {
            CallUnderHelper(state.helper, call);
        } else {
            call();
        }
    } catch (const RuntimeException& exception) {
        _UnhandledException(exception);
    } catch (const std::exception& exception) {
        // typeid of the reference gives the class thrown: a std::out_of_range is reported as that.
        UnhandledReporter::Shared().Report(_TypeName(typeid(exception)), exception.what(), label);
    }
}

}  // namespace platform
