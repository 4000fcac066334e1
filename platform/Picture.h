#pragma once

#include <memory>
#include <string>

#include "Integer.h"
#include "Object.h"
#include "Ref.h"

namespace platform {

class Graphics;
class MaskedView;
class PictureData;

// A picture of a width and a height in the screen's units, depth 32. On a high-resolution screen it holds
// scale times as many pixels in each direction. A new picture is opaque white. A picture with a mask is drawn
// through it: each mask pixel lets through as much of what lies below as its grey level says (white all,
// black none).
class Picture : public Object {
  public:
    // Raises the out-of-bounds exception for a width or height outside 1 to 32767.
    Picture(Integer width, Integer height, Integer depth = 32);
    explicit Picture(std::unique_ptr<PictureData> data);
    ~Picture() override;

    // The bundle's Resources/<name>.png; nil when it is missing or does not decode.
    static Ref<Picture> _OpenFromApp(const std::string& name);

    Integer Width() const;
    Integer Height() const;
    Integer Depth() const { return 32; }

    // The picture's drawing context: the same object at every fetch, so its ForeColor holds between fetches.
    Ref<platform::Graphics> Graphics();

    // The mask; with create, a mask is made when the picture has none (black where the picture is opaque).
    Ref<Picture> Mask(bool create = true);
    void SetMask(Ref<Picture> mask);

    PictureData& _Data() { return *data_; }
    const PictureData& _Data() const { return *data_; }
    // What drawing this picture puts down: its pixels, through its mask where it has one.
    const PictureData& _Drawable();

  private:
    std::unique_ptr<PictureData> data_;
    Ref<platform::Graphics> graphics_;
    Ref<Picture> mask_;
    std::unique_ptr<MaskedView> masked_;
};

}  // namespace platform
