#pragma once

#include "app/App.h"
#include "app/FixedName.h"
#include "app/Platform.h"
#include "platform/Array.h"
#include "platform/ExecuteAppleScript.h"
#include "platform/FolderItem.h"
#include "platform/Variant.h"

namespace prank {

// Finds its script in the bundle's Resources folder anew at every call, walking from the application's
// executable, and runs it with the caller's values.
template <FixedName File>
void ScriptRunner(const Ref<Array<Variant>>& values) {
    Ref<FolderItem> executable = Use(App()).ExecutableFile();
    Ref<FolderItem> executableFolder = Use(executable).Parent();
    Ref<FolderItem> contents = Use(executableFolder).Parent();
    Ref<FolderItem> resources = Use(contents).Child("Resources", true);
    Ref<FolderItem> script = Use(resources).Child(File.text, true);
    ExecuteAppleScript(script, values);
}

}  // namespace prank
