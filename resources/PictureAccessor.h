#pragma once

#include "app/FixedName.h"
#include "app/Platform.h"
#include "platform/Picture.h"
#include "platform/RunStatic.h"

namespace prank {

// Opens the picture resource of its name at the first call that finds it, and keeps it; while it cannot be
// opened, every call tries again.
template <FixedName Name>
Ref<Picture> PictureAccessor() {
    static RunStatic<Ref<Picture>> pic;
    if (!pic) pic = Picture::_OpenFromApp(Name.text);
    return pic;
}

}  // namespace prank
