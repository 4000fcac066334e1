#pragma once

#include <cstdint>
#include <memory>

#include "PictureData.h"

namespace platform {

// What a picture looks like through its mask: a premultiplied picture of its own, so that drawing it is one
// blend, made anew only where the picture or the mask changed since, and of one colour while both are.
class MaskedView {
  public:
    const PictureData& Update(const PictureData& picture, const PictureData& mask);

  private:
    std::unique_ptr<PictureData> view_;
    std::uint64_t pictureVersion_ = 0;
    std::uint64_t maskVersion_ = 0;
};

}  // namespace platform
