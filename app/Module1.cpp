#include "app/Module1.h"

namespace prank::Module1 {

Ref<Picture> ScreenShot;

}  // namespace prank::Module1
