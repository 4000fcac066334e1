#include "DisplayCheck.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QStringList>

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

std::string Listed(const QStringList& names, const QString& separator) {
    return ('"' + names.join('"' + separator + '"') + '"').toStdString();
}

}  // namespace

struct DisplayCheck::Connection {
    explicit Connection(const char* display) : xcb(xcb_connect(display, &screen)) {}
    ~Connection() { xcb_disconnect(xcb); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int screen = 0;
    xcb_connection_t* xcb;
};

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
    connection_ = std::make_unique<Connection>(display.constData());
    const int error = xcb_connection_has_error(connection_->xcb);
    if (error == XCB_CONN_CLOSED_INVALID_SCREEN) {
        throw RuntimeException("the display " + display.toStdString() + " has no screen " +
                               std::to_string(connection_->screen));
    }
    if (error != 0) throw RuntimeException("cannot open the display " + display.toStdString());
}

}  // namespace platform
