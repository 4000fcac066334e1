#pragma once

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Process.h"
#include "ProgramFixture.h"
#include "platform/internal/PictureData.h"

namespace prank {

// App's Opening on the offscreen platform: its clipboard lives in the process, so the test puts the capture
// there and a capture command that does nothing stands in for the real one.
class OpeningFixture : public ProgramFixture {
  protected:
    static constexpr int kScreenWidth = 400;
    static constexpr int kScreenHeight = 300;

    OpeningFixture() : ProgramFixture(kScreenWidth, kScreenHeight) {}

    void SetUp() override {
        ProgramFixture::SetUp();
        _InitPluginEntrypoints();
        app = New<class App>();
        _RuntimeRegisterAppObject(app);
        commands = testsupport::MakeTempDir("commands");
        std::ofstream(commands + "/screencapture") << "#!/bin/sh\nexit 0\n";
        std::filesystem::permissions(commands + "/screencapture", std::filesystem::perms::owner_all);
        savedPath = std::getenv("PATH");
        setenv("PATH", (commands + ":" + savedPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        std::filesystem::remove_all(commands);
        QGuiApplication::clipboard()->clear();
        ProgramFixture::TearDown();
    }

    static void PutOnClipboard(const QImage& picture) { QGuiApplication::clipboard()->setImage(picture); }
    static QImage ScreenShotPixels() {
        return ScreenShot->_Data().Image().convertToFormat(QImage::Format_RGB32);
    }

    Ref<class App> app;
    std::string commands;
    std::string savedPath;
};

}  // namespace prank
