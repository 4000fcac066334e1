#pragma once

#include "app/FixedName.h"
#include "app/Platform.h"
#include "platform/FolderItem.h"
#include "platform/RunStatic.h"
#include "platform/Sound.h"

namespace prank {

// Opens its sound file from the bundle's Resources folder once per run, whatever the outcome: marked as tried
// before anything can fail. A file missing from a present folder raises the nil-object exception on that try.
template <FixedName File>
Ref<Sound> SoundAccessor() {
    static RunStatic<bool> loaded;
    static RunStatic<Ref<Sound>> permaSound;
    if (loaded) return permaSound;
    loaded = true;
    Ref<FolderItem> resources = _GetApplicationBundleResources();
    if (!resources) return permaSound;
    Ref<FolderItem> item = Use(resources).Child(File.text, true);
    permaSound = Use(item).OpenAsSound();
    return permaSound;
}

}  // namespace prank
