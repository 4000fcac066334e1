/*
 * Checks the version fields of a newly made application object, resetting the runtime before and
 * after so that the test shares no state with others.
 */
#include <gtest/gtest.h>

#include "app/App.h"
#include "app/Startup.h"
#include "platform/TestSeams.h"

namespace prank {
namespace {

TEST(CockStartupTest, TheApplicationObjectReportsVersion1_3_0) {
    seams::ResetRuntime();
    seams::StartFramework();
    _NewAppInstance();
    Ref<class App> app = App();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->MajorVersion, 1);
    EXPECT_EQ(app->MinorVersion, 3);
    EXPECT_EQ(app->BugVersion, 0);
    EXPECT_EQ(app->NonReleaseVersion + app->StageCode, 0);
    // Joined, the three strings are empty only if each one is.
    EXPECT_EQ(app->LongVersion + app->ShortVersion + app->PackageInfo, "");
    seams::ResetRuntime();
}

}  // namespace
}  // namespace prank
