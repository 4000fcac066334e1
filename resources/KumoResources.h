#pragma once

#include "resources/PictureAccessor.h"
#include "resources/SoundAccessor.h"

// KumoOverlay's own resources: the spider in eight headings of two frames (heading h: frames 2h and 2h + 1),
// the web drawn over the capture, and its scream.
namespace prank {

inline Ref<Picture> Kumo0() { return PictureAccessor<"Kumo0">(); }
inline Ref<Picture> Kumo1() { return PictureAccessor<"Kumo1">(); }
inline Ref<Picture> Kumo2() { return PictureAccessor<"Kumo2">(); }
inline Ref<Picture> Kumo3() { return PictureAccessor<"Kumo3">(); }
inline Ref<Picture> Kumo4() { return PictureAccessor<"Kumo4">(); }
inline Ref<Picture> Kumo5() { return PictureAccessor<"Kumo5">(); }
inline Ref<Picture> Kumo6() { return PictureAccessor<"Kumo6">(); }
inline Ref<Picture> Kumo7() { return PictureAccessor<"Kumo7">(); }
inline Ref<Picture> Kumo8() { return PictureAccessor<"Kumo8">(); }
inline Ref<Picture> Kumo9() { return PictureAccessor<"Kumo9">(); }
inline Ref<Picture> Kumo10() { return PictureAccessor<"Kumo10">(); }
inline Ref<Picture> Kumo11() { return PictureAccessor<"Kumo11">(); }
inline Ref<Picture> Kumo12() { return PictureAccessor<"Kumo12">(); }
inline Ref<Picture> Kumo13() { return PictureAccessor<"Kumo13">(); }
inline Ref<Picture> Kumo14() { return PictureAccessor<"Kumo14">(); }
inline Ref<Picture> Kumo15() { return PictureAccessor<"Kumo15">(); }
inline Ref<Picture> Net() { return PictureAccessor<"Net">(); }

inline Ref<Sound> scream1() { return SoundAccessor<"scream1.mp3">(); }

}  // namespace prank
