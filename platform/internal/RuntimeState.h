/*
 * Holds the state of a run in one struct, reached through Shared, so that separate steps see the
 * same phase, application and exit code.
 */
#pragma once

#include "../Integer.h"
#include "../Ref.h"
#include "../Runtime.h"

namespace platform {

class Application;

// What the runtime keeps between its steps.
struct RuntimeState {
    enum class Phase { Initial, Starting, Running, Ended };

    Phase phase = Phase::Initial;
    ExceptionHelper helper = nullptr;
    double frameworkVersion = 0;
    bool supportsHiDPI = false;
    Ref<Application> app;
    bool startupFailed = false;
    bool quitRequested = false;
    Integer exitCode = 0;

    static RuntimeState& Shared();
};

}  // namespace platform
