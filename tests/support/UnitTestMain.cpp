#include <gtest/gtest.h>

#include <cstdlib>

#include "Process.h"
#include "platform/TestSeams.h"

// Unit tests drive the program on Qt's offscreen platform.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::getenv("XDG_RUNTIME_DIR"))
        setenv("XDG_RUNTIME_DIR", testsupport::MakeTempDir("xdg").c_str(), 1);
    platform::seams::StartFramework();
    const int status = RUN_ALL_TESTS();
    platform::seams::StopFramework();
    return status;
}
