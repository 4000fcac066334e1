/*
 * Holds back what Qt logs while its platform plug-in starts, and ends the process with one line
 * when that start fails or a later message finds the X connection broken. StartingPlatform routes
 * Qt's messages into Take, which stores them until PlatformStarted passes them on in order. The
 * mutex covers the holding flag and the held list.
 */
#include "QtMessageGuard.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "../Runtime.h"

namespace platform {

QtMessageGuard& QtMessageGuard::Shared() {
    static QtMessageGuard guard;
    return guard;
}

void QtMessageGuard::StartingPlatform(const std::string& plugin) {
    {
        std::lock_guard lock(mutex_);
        holding_ = true;
        plugin_ = plugin;
    }
    // Installed once: a second install would return Handle itself as the handler before, and Take
    // would pass messages to itself without end.
    if (!passOn_) passOn_ = qInstallMessageHandler(&QtMessageGuard::Handle);
}

void QtMessageGuard::PlatformStarted() {
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        display_ = qEnvironmentVariable("DISPLAY").toStdString();
        connection_ = x11->connection();
    }
    // Swapped out so that the lock is free while they are passed on: a handler that logs comes
    // back into Take, which locks it.
    std::vector<Held> held;
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
        held.swap(held_);
    }
    for (const Held& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        passOn_(message.type, context, message.text);
    }
}

void QtMessageGuard::Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    Shared().Take(type, context, message);
}

void QtMessageGuard::Take(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (xcb_connection_t* connection = connection_; connection && xcb_connection_has_error(connection)) {
        EndRun("the display " + display_ + " went away");
    }
    {
        std::lock_guard lock(mutex_);
        if (holding_) {
            // Still under the lock, as PlatformFailure reads the held messages; EndRun does not
            // return.
            if (type == QtFatalMsg) EndRun(PlatformFailure(message));
            held_.push_back({type, context.category ? context.category : "", message});
            return;
        }
    }
    passOn_(type, context, message);
}

// Qt's own lines, each cut to its first, as one: the fatal one often names no cause, the ones before it do.
std::string QtMessageGuard::PlatformFailure(const QString& fatal) const {
    QStringList lines;
    // Held "a\nb" and a fatal "c" end up as "a; c".
    for (const Held& message : held_) lines << message.text.trimmed().section('\n', 0, 0);
    lines << fatal.trimmed().section('\n', 0, 0);
    return "Qt's platform plug-in \"" + plugin_ + "\" could not start: " + lines.join("; ").toStdString();
}

void QtMessageGuard::EndRun(const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", _ProgramName().c_str(), line.c_str());
    // _Exit does not flush the streams, so buffered output would be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    // Not exit: its handlers would destroy Qt's objects under the code that is still using them.
    std::_Exit(1);
}

}  // namespace platform
