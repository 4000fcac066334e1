/*
 * Defines the single ScreenShot variable that the header declares as extern.
 */
#include "app/Module1.h"

namespace prank::Module1 {

RunStatic<Ref<Picture>> ScreenShot;

}  // namespace prank::Module1
