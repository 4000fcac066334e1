#include "DisplayCheck.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "../RuntimeException.h"

namespace platform {

namespace {

// The platforms Qt tries, in its order: QT_QPA_PLATFORM's list, else Wayland in a Wayland session, then X11.
QStringList PlatformsToTry() {
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    QStringList names;
    if (!chosen.isEmpty()) {
        for (const QString& entry : chosen.split(';', Qt::SkipEmptyParts)) names << entry.section(':', 0, 0);
        return names;
    }
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == "wayland") names << "wayland";
    return names << "xcb";
}

// The names of the platform plug-ins Qt finds, read from their metadata without loading them.
QStringList InstalledPlatforms() {
    QStringList folders;
    for (const QString& path : QCoreApplication::libraryPaths()) folders << path + "/platforms";
    const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!own.isEmpty()) folders << own;
    QStringList names;
    for (const QString& folder : folders) {
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
            const QJsonObject metaData = QPluginLoader(file.filePath()).metaData()["MetaData"].toObject();
            for (const auto& key : metaData["Keys"].toArray()) names << key.toString().toLower();
        }
    }
    names.removeDuplicates();
    return names;
}

// A server that takes the connection and never answers (stopped, or no X server at all) would hold
// xcb_connect, and start-up with it, for good.
constexpr auto kAnswerWait = std::chrono::seconds(5);

std::string Listed(const QStringList& names, const QString& separator) {
    return ('"' + names.join('"' + separator + '"') + '"').toStdString();
}

}  // namespace

struct DisplayCheck::Connection {
    Connection(xcb_connection_t* connection, int number) : screen(number), xcb(connection) {}
    ~Connection() { xcb_disconnect(xcb); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The connection once the server has answered; nothing when it has not within the wait. A connection
    // that comes after is closed by the thread that made it.
    static std::unique_ptr<Connection> Open(const std::string& display);

    int screen = 0;
    xcb_connection_t* xcb;
};

std::unique_ptr<DisplayCheck::Connection> DisplayCheck::Connection::Open(const std::string& display) {
    struct Attempt {
        std::mutex mutex;
        std::condition_variable answered;
        std::unique_ptr<Connection> connection;
        bool givenUp = false;
    };
    auto attempt = std::make_shared<Attempt>();
    std::thread([attempt, display] {
        int screen = 0;
        auto connection = std::make_unique<Connection>(xcb_connect(display.c_str(), &screen), screen);
        const std::lock_guard lock(attempt->mutex);
        if (attempt->givenUp) return;
        attempt->connection = std::move(connection);
        attempt->answered.notify_one();
    }).detach();
    std::unique_lock lock(attempt->mutex);
    if (!attempt->answered.wait_for(lock, kAnswerWait, [&] { return attempt->connection != nullptr; }))
        attempt->givenUp = true;
    return std::move(attempt->connection);
}

DisplayCheck::DisplayCheck() {
    const QStringList wanted = PlatformsToTry();
    const QStringList installed = InstalledPlatforms();
    for (const QString& name : wanted) {
        if (installed.contains(name.toLower())) {
            platform_ = name.toLower().toStdString();
            break;
        }
    }
    if (platform_.empty()) {
        throw RuntimeException("Qt has no platform plug-in " + Listed(wanted, " or ") + " (it has " +
                               Listed(installed, ", ") + ")");
    }
    if (platform_ == "xcb") CheckX11Display();
}

DisplayCheck::~DisplayCheck() = default;

int DisplayCheck::Socket() const { return connection_ ? xcb_get_file_descriptor(connection_->xcb) : -1; }

void DisplayCheck::CheckX11Display() {
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) throw RuntimeException("no display to show the window on: DISPLAY is not set");
    connection_ = Connection::Open(display.toStdString());
    if (!connection_) {
        throw RuntimeException("the display " + display.toStdString() + " does not answer");
    }
    const int error = xcb_connection_has_error(connection_->xcb);
    if (error == XCB_CONN_CLOSED_INVALID_SCREEN) {
        throw RuntimeException("the display " + display.toStdString() + " has no screen " +
                               std::to_string(connection_->screen));
    }
    if (error != 0) throw RuntimeException("cannot open the display " + display.toStdString());
}

}  // namespace platform
