#pragma once

#include <string>

#include "Integer.h"
#include "Object.h"
#include "Ref.h"

namespace platform {

class FolderItem;
class MenuBar;

// The application object. The runtime raises its events Opening (once, at start-up), CancelClosing (on a quit
// request; True cancels it) and Closing (when quitting goes on).
class Application : public Object {
  public:
    Integer MajorVersion = 0;
    Integer MinorVersion = 0;
    Integer BugVersion = 0;
    Integer NonReleaseVersion = 0;
    Integer StageCode = 0;
    std::string LongVersion;
    std::string ShortVersion;
    std::string PackageInfo;

    void _x_SetVersionData(Integer major, Integer minor, Integer bug, Integer nonRelease, Integer stage,
                           std::string longVersion, std::string shortVersion, std::string packageInfo);

    Ref<platform::MenuBar> MenuBar() const { return menuBar_; }
    void SetMenuBar(Ref<platform::MenuBar> bar) { menuBar_ = std::move(bar); }

    Ref<FolderItem> ExecutableFile() const;

  private:
    Ref<platform::MenuBar> menuBar_;
};

}  // namespace platform
