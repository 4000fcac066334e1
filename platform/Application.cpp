/*
 * Fills in the application object's version details in one call and passes its executable lookup
 * on to the free function.
 */
#include "Application.h"

#include "FolderItem.h"
#include "MenuBar.h"

namespace platform {

void Application::_x_SetVersionData(Integer major, Integer minor, Integer bug, Integer nonRelease,
                                    Integer stage, std::string longVersion, std::string shortVersion,
                                    std::string packageInfo) {
    MajorVersion = major;
    MinorVersion = minor;
    BugVersion = bug;
    NonReleaseVersion = nonRelease;
    StageCode = stage;
    LongVersion = std::move(longVersion);
    ShortVersion = std::move(shortVersion);
    PackageInfo = std::move(packageInfo);
}

// Looked up afresh at each call; nil when the system's link to the running executable cannot be
// read.
Ref<FolderItem> Application::ExecutableFile() const { return _ExecutableFile(); }

}  // namespace platform
