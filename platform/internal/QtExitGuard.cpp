#include "QtExitGuard.h"

#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "../Runtime.h"

// Last: Xlib's macros (Bool, Status ...) would clash with Qt's names.
#include <X11/Xlib.h>

namespace platform {

namespace {

struct sigaction crashAction;
struct sigaction crashActionBefore;

// A write to an X server that has gone raises SIGPIPE, whose default ends the process before Qt or this guard
// sees the broken connection. With a handler the write fails instead; unlike SIG_IGN, a handler is not
// inherited by the programs the run starts.
void IgnoreBrokenPipe(int) {}

}  // namespace

QtExitGuard& QtExitGuard::Shared() {
    static QtExitGuard guard;
    return guard;
}

void QtExitGuard::StartingPlatform(const std::string& plugin, int displaySocket) {
    {
        std::lock_guard lock(mutex_);
        holding_ = true;
        plugin_ = plugin;
        startSocket_ = displaySocket;
        displayGone_ = _ProgramName() + ": the display " + qEnvironmentVariable("DISPLAY").toStdString() +
                       " went away\n";
    }
    if (!passOn_) passOn_ = qInstallMessageHandler(&QtExitGuard::Handle);
    if (displaySocket >= 0) {
        crashAction.sa_handler = &QtExitGuard::HandleCrash;
        sigemptyset(&crashAction.sa_mask);
        sigaction(SIGSEGV, &crashAction, &crashActionBefore);
        struct sigaction brokenPipe = {};
        brokenPipe.sa_handler = &IgnoreBrokenPipe;
        sigaction(SIGPIPE, &brokenPipe, nullptr);
        XSetIOErrorHandler(&QtExitGuard::OnXlibConnectionBroken);
    }
}

void QtExitGuard::PlatformStarted() {
    if (startSocket_ >= 0) sigaction(SIGSEGV, &crashActionBefore, nullptr);
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        connection_ = x11->connection();
    }
    std::vector<Held> held;
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
        startSocket_ = -1;
        held.swap(held_);
    }
    for (const Held& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        passOn_(message.type, context, message.text);
    }
}

void QtExitGuard::EndRunIfDisplayWentAway() const {
    if (xcb_connection_t* connection = connection_; connection && xcb_connection_has_error(connection)) {
        EndRun(displayGone_);
    }
}

void QtExitGuard::Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    Shared().Take(type, context, message);
}

// Only async-signal-safe calls here. A crash for any other reason goes on to the handler there was before.
void QtExitGuard::HandleCrash(int) {
    const int errorBefore = errno;
    const QtExitGuard& guard = Shared();
    if (guard.ServerGoneDuringStart()) {
        const ssize_t written = write(STDERR_FILENO, guard.displayGone_.data(), guard.displayGone_.size());
        static_cast<void>(written);
        _exit(1);
    }
    sigaction(SIGSEGV, &crashActionBefore, nullptr);
    errno = errorBefore;
}

// Xlib's own handler prints a line of its own and calls exit. Qt puts a handler of its own in place once it
// has opened its display; until then a connection that breaks while Qt opens it comes here.
int QtExitGuard::OnXlibConnectionBroken(_XDisplay*) { EndRun(Shared().displayGone_); }

void QtExitGuard::Take(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    EndRunIfDisplayWentAway();
    {
        std::lock_guard lock(mutex_);
        if (holding_) {
            if (ServerGoneDuringStart()) EndRun(displayGone_);
            if (type == QtFatalMsg) EndRun(PlatformFailure(message));
            held_.push_back({type, context.category ? context.category : "", message});
            return;
        }
    }
    passOn_(type, context, message);
}

// Our own connection asks for nothing, so the server sends it nothing: the end of its stream is the server's.
bool QtExitGuard::ServerGoneDuringStart() const {
    if (startSocket_ < 0) return false;
    char byte;
    const ssize_t got = recv(startSocket_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

// Qt's own lines, each cut to its first, as one: the fatal one often names no cause, the ones before it do.
std::string QtExitGuard::PlatformFailure(const QString& fatal) const {
    QStringList lines;
    for (const Held& message : held_) lines << message.text.trimmed().section('\n', 0, 0);
    lines << fatal.trimmed().section('\n', 0, 0);
    return _ProgramName() + ": Qt's platform plug-in \"" + plugin_ +
           "\" could not start: " + lines.join("; ").toStdString() + "\n";
}

void QtExitGuard::EndRun(const std::string& line) {
    std::fputs(line.c_str(), stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    // Not exit: its handlers would destroy Qt's objects under the code that is still using them.
    std::_Exit(1);
}

}  // namespace platform
