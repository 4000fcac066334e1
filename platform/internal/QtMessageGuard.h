#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace platform {

// Qt ends the process by itself where the display fails: it aborts when its platform plug-in cannot start,
// and when the X server goes away it calls exit from within the event loop, whose exit handlers then destroy
// the application under the running loop, a crash. It says so in a message first in both cases; this handler
// of Qt's messages ends the run there instead, with one line and status 1.
class QtMessageGuard {
  public:
    static QtMessageGuard& Shared();

    // Holds Qt's messages back while it starts its platform plug-in: a fatal one ends the run with one line
    // naming the plug-in and the first message held.
    void StartingPlatform(const std::string& plugin);
    // Passes the messages held on. On X11, a message that comes once the connection has broken ends the run
    // with one line saying that the display went away.
    void PlatformStarted();

  private:
    struct Held {
        QtMsgType type;
        std::string category;
        QString text;
    };

    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void Take(QtMsgType type, const QMessageLogContext& context, const QString& message);
    std::string PlatformFailure(const QString& fatal) const;
    [[noreturn]] static void EndRun(const std::string& line);

    QtMessageHandler passOn_ = nullptr;
    std::mutex mutex_;
    bool holding_ = false;
    std::vector<Held> held_;
    std::string plugin_;
    std::atomic<xcb_connection_t*> connection_ = nullptr;
    std::string display_;
};

}  // namespace platform
