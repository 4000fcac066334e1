#pragma once

#include "Object.h"
#include "Ref.h"

namespace platform {

class Picture;

// The system clipboard.
class Clipboard : public Object {
  public:
    // The picture on the clipboard; nil when it holds none. The clipboard's formats are asked once, and the
    // image only when there is one, so that an owner that does not answer costs one bounded wait, not many.
    Ref<platform::Picture> Picture();
    void Close() {}
};

}  // namespace platform
