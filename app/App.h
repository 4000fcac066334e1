#pragma once

#include "app/Platform.h"
#include "platform/Application.h"
#include "platform/ClassInfo.h"

namespace prank {

// The application class. Its Opening handler captures the screen into ScreenShot; it never cancels quitting.
class App : public Application {
  public:
    static const ClassInfo& _ClassRecord();

    void Constructor() {}
    void Opening();
    void Closing() {}
    bool CancelClosing() { return false; }

    const EventTable& Events() const override;
};

// The application object that start-up registered.
Ref<class App> App();

}  // namespace prank
