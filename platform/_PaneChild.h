#pragma once

#include "Integer.h"
#include "Ref.h"

namespace platform {

class Window;

// The control interface by which a window keeps a control's window and index.
class _PaneChild {
  public:
    virtual ~_PaneChild() = default;

    virtual void _SetWindow(const Ref<platform::Window>& window) = 0;
    virtual Ref<platform::Window> Window() const = 0;
    virtual Integer _Index() const = 0;
    virtual void _SetIndex(Integer index) = 0;
};

}  // namespace platform
