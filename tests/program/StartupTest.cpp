/*
 * Checks the start-up sequence and the process-wide state it leaves behind. The early step builds
 * the file-type set, then makes and registers the application object with the shared menu bar; the
 * late step opens the one overlay window. Failures are forced at chosen steps to show how far the
 * sequence had come. RuntimeInit must put every static back to its start value, so tests that fill
 * those statics compare them before and after a restart.
 */
#include <gtest/gtest.h>

#include <optional>

#include "TempBundle.h"
#include "app/App.h"
#include "app/FileTypes.h"
#include "app/Module1.h"
#include "app/Startup.h"
#include "menus/Menu.h"
#include "overlay/MW.h"
#include "platform/FileType.h"
#include "platform/Runtime.h"
#include "platform/RuntimeException.h"
#include "platform/TestSeams.h"
#include "resources/KumoResources.h"
#include "resources/SharedResources.h"

namespace prank {
namespace {

class StartupTest : public ::testing::Test {
  protected:
    // The state under test belongs to the process, not to the fixture, so it is reset before each
    // test and once more in TearDown.
    void SetUp() override {
        seams::ResetRuntime();
        seams::StartFramework();
    }
    void TearDown() override { seams::ResetRuntime(); }
};

TEST_F(StartupTest, AppNeverCancelsQuittingAndItsOtherHandlersChangeNothing) {
    auto app = New<class App>();
    for (int call = 0; call < 3; ++call) EXPECT_FALSE(app->CancelClosing());
    app->Constructor();
    app->Closing();
    EXPECT_EQ(app->MenuBar(), nullptr);
    EXPECT_EQ(app->MajorVersion, 0);
}

TEST_F(StartupTest, TheFileTypeSetHoldsOneTextEntryRegisteredOnce) {
    // Ubound is the highest index: -1 means no entries, and 0 means exactly one, at index 0.
    ASSERT_EQ(FileTypes::pAllFileTypes->Ubound(), -1) << "empty when the process starts";
    _InitFileTypes();
    ASSERT_EQ(FileTypes::pAllFileTypes->Ubound(), 0);
    const Ref<FileType>& entry = (*FileTypes::pAllFileTypes)(0);
    EXPECT_EQ(entry, FileTypes::pUntitled);
    EXPECT_EQ(entry, FileTypes::Untitled());
    EXPECT_EQ(entry->Name, "text");
    EXPECT_EQ(entry->MacType, "TEXT");
    EXPECT_EQ(entry->Extensions, "");
    EXPECT_EQ(entry->MacCreator.size(), 4u);
    EXPECT_TRUE(entry->Imported);
    const auto& registered = _RegisteredFileTypes();
    // Counted rather than searched for, so registering the same entry twice would fail as well.
    EXPECT_EQ(std::count(registered.begin(), registered.end(), entry), 1);
    EXPECT_EQ(_GetAppObject(), nullptr) << "the set is built before the application object exists";
}

TEST_F(StartupTest, TheRuntimesStartGivesEveryStaticItsStartValue) {
    _InitFileTypes();
    _NewAppInstance();
    ScreenShot = New<Picture>(40, 30);
    // Holding on to the old array keeps it alive across the restart, so the new array cannot land
    // at the same address and make the inequality check below meaningless. The first sound is held
    // for the same reason.
    const Ref<Array<Ref<FileType>>> filledTypes = FileTypes::pAllFileTypes;
    ASSERT_NE(Kumo0(), nullptr);
    const Ref<Sound> crash = Gachan();
    ASSERT_NE(crash, nullptr);

    RuntimeInit();
    seams::StartFramework();

    EXPECT_EQ(ScreenShot, nullptr);
    EXPECT_EQ(Menu::_implicitInstance, nullptr);
    EXPECT_EQ(FileTypes::pUntitled, nullptr);
    EXPECT_NE(FileTypes::pAllFileTypes, filledTypes);
    EXPECT_EQ(FileTypes::pAllFileTypes->Ubound(), -1);
    EXPECT_TRUE(_RegisteredFileTypes().empty());
    EXPECT_EQ(_GetAppObject(), nullptr);
    // One open happened before the restart, so this access must bring the count to 2; a picture
    // still cached would leave it at 1.
    Kumo0();
    EXPECT_EQ(seams::PictureOpens("Kumo0"), 2) << "the picture is opened anew";
    const Ref<Sound> crashAgain = Gachan();
    EXPECT_NE(crashAgain, nullptr);
    EXPECT_NE(crashAgain, crash) << "the sound is opened anew";
}

// What the early start-up has done when it ends, by the step that fails: the file-type set is built after
// the shell plug-in is bound and before the application object is made, set up and registered.
TEST_F(StartupTest, TheEarlyStartupBuildsTheFileTypesBeforeTheApplicationObjectAndStopsAtAFailingStep) {
    // The two flags give the state expected after the call. In the last row they differ, because
    // the menu bar fails after the file types are built but before the application object is
    // registered.
    const struct {
        const char* failing;
        bool withoutPlugin;
        const char* missingMenu;
        bool fileTypes;
        bool appObject;
    } cases[] = {
        {"no step", false, "", true, true},
        {"binding the shell plug-in", true, "", false, false},
        {"building the application's menu bar", false, "UntitledMenu1", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        seams::ResetRuntime();
        // The optional keeps the temporary bundle in place until the iteration ends, and only the
        // row that asks for it creates one.
        std::optional<testsupport::TempBundle> bundleWithoutPlugin;
        if (c.withoutPlugin) bundleWithoutPlugin.emplace();
        seams::MakeMenuChildMiss(c.missingMenu);
        if (c.fileTypes && c.appObject) {
            EXPECT_NO_THROW(_EarlyStartup());
        } else {
            EXPECT_THROW(_EarlyStartup(), RuntimeException);
        }
        seams::MakeMenuChildMiss("");

        EXPECT_EQ(FileTypes::pAllFileTypes->Ubound(), c.fileTypes ? 0 : -1);
        const auto& registered = _RegisteredFileTypes();
        // When the set was never built, pUntitled is still null and nothing is registered, so the
        // count is 0.
        EXPECT_EQ(std::count(registered.begin(), registered.end(), FileTypes::pUntitled),
                  c.fileTypes ? 1 : 0);
        EXPECT_EQ(_GetAppObject() != nullptr, c.appObject);
        if (c.appObject) {
            EXPECT_EQ(App()->MenuBar(), Menu());
        }
    }
}

TEST_F(StartupTest, TheApplicationObjectHoldsItsVersionAndTheSharedMenuBarAndIsRegistered) {
    _NewAppInstance();
    Ref<class App> app = App();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->MajorVersion, 1);
    EXPECT_EQ(app->MinorVersion, 0);
    EXPECT_EQ(app->BugVersion, 0);
    EXPECT_EQ(app->NonReleaseVersion, 0);
    EXPECT_EQ(app->StageCode, 0);
    // Joining the three texts lets one comparison show that each of them is empty.
    EXPECT_EQ(app->LongVersion + app->ShortVersion + app->PackageInfo, "");
    EXPECT_EQ(app->MenuBar(), Menu());
}

TEST_F(StartupTest, TheLateStartupMakesTheOneWindow) {
    // Opening the window runs the SetVolume script and copies from ScreenShot, so the script and a
    // picture must be in place before the late start-up.
    testsupport::TempBundle bundle;
    bundle.AddRecordingScript("SetVolume");
    _RuntimeRegisterAppObject(New<class App>());
    ScreenShot = New<Picture>(40, 30);
    // This lookup reports null for a window that does not exist yet, so it can show that the late
    // start-up is what makes it.
    EXPECT_EQ(_GetImplicitWindow("MW.MW"), nullptr);
    _LateStartup();
    Ref<Window> window = _GetImplicitWindow("MW.MW");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(MW(), window) << "a later call finds the same window";
}

}  // namespace
}  // namespace prank
