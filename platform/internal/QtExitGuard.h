#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

struct xcb_connection_t;
struct _XDisplay;

namespace platform {

// Qt ends the process by itself where the display fails: it aborts when its platform plug-in cannot start;
// when the X server goes away it calls exit from within the event loop, whose exit handlers then destroy the
// application under the running loop (a crash); and when the server goes in the middle of Qt's own start it
// may exit through Xlib, crash on a reply that never came or die of SIGPIPE. This guard ends the run there
// instead, with one line and status 1.
class QtExitGuard {
  public:
    static QtExitGuard& Shared();

    // While Qt starts its platform plug-in, its messages are held back. A fatal one ends the run with one
    // line naming the plug-in and what Qt said; a message or a crash once the X server behind displaySocket
    // (a connection of our own, or -1) has gone ends it with one line saying that the display went away.
    void StartingPlatform(const std::string& plugin, int displaySocket);
    // Passes the messages held on. On X11, a message that comes once Qt's connection has broken ends the run
    // with one line saying that the display went away.
    void PlatformStarted();
    // Ends the run with that line when Qt's X connection has broken: what failed then failed for that reason.
    void EndRunIfDisplayWentAway() const;

  private:
    struct Held {
        QtMsgType type;
        std::string category;
        QString text;
    };

    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    static void HandleCrash(int signal);
    static int OnXlibConnectionBroken(_XDisplay* display);
    void Take(QtMsgType type, const QMessageLogContext& context, const QString& message);
    bool ServerGoneDuringStart() const;
    std::string PlatformFailure(const QString& fatal) const;
    [[noreturn]] static void EndRun(const std::string& line);

    QtMessageHandler passOn_ = nullptr;
    std::mutex mutex_;
    bool holding_ = false;
    std::vector<Held> held_;
    std::string plugin_;
    std::atomic<int> startSocket_ = -1;
    std::string displayGone_;  // the whole line, made before a crash handler may need it
    std::atomic<xcb_connection_t*> connection_ = nullptr;
};

}  // namespace platform
