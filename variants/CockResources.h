/*
 * Wraps each picture and the sound in a plain function without parameters. The resource name is a
 * template argument, so it is fixed at compile time, and the functions can be stored in tables and
 * passed around like values. Being inline, they may be included by several source files.
 */
#pragma once

#include "resources/PictureAccessor.h"
#include "resources/SoundAccessor.h"

// CockOverlay's own resources: the cockroach in eight headings of two frames (heading h: frames 2h and 2h +
// 1) and its scream.
namespace prank {

// Numbering follows the frame order, so heading 3 uses Cock6 and Cock7.
inline Ref<Picture> Cock0() { return PictureAccessor<"Cock0">(); }
inline Ref<Picture> Cock1() { return PictureAccessor<"Cock1">(); }
inline Ref<Picture> Cock2() { return PictureAccessor<"Cock2">(); }
inline Ref<Picture> Cock3() { return PictureAccessor<"Cock3">(); }
inline Ref<Picture> Cock4() { return PictureAccessor<"Cock4">(); }
inline Ref<Picture> Cock5() { return PictureAccessor<"Cock5">(); }
inline Ref<Picture> Cock6() { return PictureAccessor<"Cock6">(); }
inline Ref<Picture> Cock7() { return PictureAccessor<"Cock7">(); }
inline Ref<Picture> Cock8() { return PictureAccessor<"Cock8">(); }
inline Ref<Picture> Cock9() { return PictureAccessor<"Cock9">(); }
inline Ref<Picture> Cock10() { return PictureAccessor<"Cock10">(); }
inline Ref<Picture> Cock11() { return PictureAccessor<"Cock11">(); }
inline Ref<Picture> Cock12() { return PictureAccessor<"Cock12">(); }
inline Ref<Picture> Cock13() { return PictureAccessor<"Cock13">(); }
inline Ref<Picture> Cock14() { return PictureAccessor<"Cock14">(); }
inline Ref<Picture> Cock15() { return PictureAccessor<"Cock15">(); }

// Unlike the picture names, this one includes the file extension.
inline Ref<Sound> scream0() { return SoundAccessor<"scream0.wav">(); }

}  // namespace prank
