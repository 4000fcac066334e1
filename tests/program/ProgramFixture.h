#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "app/App.h"
#include "app/Module1.h"
#include "app/Startup.h"
#include "platform/Runtime.h"
#include "platform/TestSeams.h"

namespace prank {

// The program on the offscreen platform, with a main screen of the test's size and the application object
// made as start-up makes it.
class ProgramFixture : public ::testing::Test {
  protected:
    explicit ProgramFixture(Integer screenWidth, Integer screenHeight)
        : screenSize_(screenWidth, screenHeight) {}

    void SetUp() override {
        seams::ResetRuntime();
        seams::StartFramework();
        seams::SetMainScreenSize(screenSize_);
    }
    void TearDown() override { seams::ResetRuntime(); }

  private:
    std::pair<Integer, Integer> screenSize_;
};

}  // namespace prank
