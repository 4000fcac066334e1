#pragma once

#include "Integer.h"
#include "Object.h"
#include "Ref.h"

namespace platform {

// A screen, in the logical units Qt reports. Its size is read at every call.
class Screen : public Object {
  public:
    explicit Screen(Integer index) : index_(index) {}

    Integer Width() const;
    Integer Height() const;

  private:
    Integer index_;
};

// Screen 0 is the primary screen, the others follow; nil for an index with no screen.
Ref<class Screen> Screen(Integer index);

}  // namespace platform
