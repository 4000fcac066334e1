#pragma once

#include "app/Platform.h"
#include "platform/Picture.h"
#include "platform/RunStatic.h"

namespace prank {

namespace Module1 {
// The main screen as captured at start-up; nil until App's Opening has made it.
extern RunStatic<Ref<Picture>> ScreenShot;
}  // namespace Module1

using Module1::ScreenShot;

}  // namespace prank
