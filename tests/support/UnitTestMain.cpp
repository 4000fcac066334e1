#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <cstdlib>

#include "Process.h"
#include "platform/TestSeams.h"

namespace {

QtMessageHandler qtHandler = nullptr;

// The offscreen platform tells of every window raise it cannot do: no news in a test's log.
void WithoutOffscreenNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith("This plugin does not support")) return;
    qtHandler(type, context, message);
}

}  // namespace

// Unit tests drive the program on Qt's offscreen platform.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::getenv("XDG_RUNTIME_DIR"))
        setenv("XDG_RUNTIME_DIR", testsupport::MakeTempDir("xdg").c_str(), 1);
    qtHandler = qInstallMessageHandler(WithoutOffscreenNotices);
    platform::seams::StartFramework();
    const int status = RUN_ALL_TESTS();
    platform::seams::StopFramework();
    return status;
}
