#pragma once

#include "Array.h"
#include "FolderItem.h"
#include "Ref.h"
#include "Variant.h"

namespace platform {

// Runs the script file as an executable with each value as one argument, never through a shell. Does not
// wait; the script is reaped when it ends. A nil or missing file, or one that cannot be run, gets one line on
// stderr.
void ExecuteAppleScript(const Ref<FolderItem>& file, const Ref<Array<Variant>>& values);

}  // namespace platform
