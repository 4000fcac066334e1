#include "app/Startup.h"
#include "platform/Runtime.h"

int main() {
    using namespace platform;
    RuntimeInit();
    RuntimePerformInitializers(prank::kProgramInitializers);
    try {
        prank::_Main();
    } catch (...) {
        // Only the unhandled-exception handling itself lets one through; the run still ends in order.
        _UnhandledException(std::current_exception());
    }
    RuntimePerformFinalizers();
    return RuntimeExit();
}
