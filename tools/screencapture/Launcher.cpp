/*
 * Splits into two processes joined by a status channel: the child runs the capture session, while
 * the parent waits for the reported outcome and turns it into an exit status.
 */
#include "Launcher.h"

#include <cstdio>
#include <cstdlib>

#include "BackgroundProcess.h"
#include "CaptureSession.h"
#include "StatusChannel.h"

int Launcher::run() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return fail("DISPLAY is not set");

    auto channel = StatusChannel::open();
    if (!channel) return fail("cannot create a pipe");
    const pid_t pid = BackgroundProcess::start(channel->reportingFd());
    if (pid < 0) return fail("cannot start the background process");
    // Both processes continue from here; the child sees 0 and returns the session's status through
    // the same run.
    if (pid == 0) {
        channel->keepReportingEnd();
        return CaptureSession(*channel).run();
    }

    channel->keepListeningEnd();
    const StatusChannel::Outcome outcome = channel->await(kHandOverTimeout);
    if (outcome.success) return 0;
    BackgroundProcess::discard(pid);
    return fail(outcome.message.c_str());
}

int Launcher::fail(const char* message) {
    std::fprintf(stderr, "screencapture: %s\n", message);
    return EXIT_FAILURE;
}
