#pragma once

#include <array>

#include "app/Platform.h"
#include "platform/Integer.h"
#include "platform/Picture.h"
#include "platform/Sound.h"

// The values in which the two deliverables differ, fixed when each is built. Each deliverable defines them in
// a unit of its own; the shared code asks them and never which deliverable it is.
namespace prank::variant {

using PictureAccessorFunction = Ref<Picture> (*)();
using SoundAccessorFunction = Ref<Sound> (*)();

// Creature picture n: heading h shows pictures 2h and 2h + 1.
extern const std::array<PictureAccessorFunction, 16> kCreaturePictures;
extern const SoundAccessorFunction kScreamSound;
extern const Integer kTM2RunMode;
// Red, green and blue of the glass layer's first mask.
extern const Integer kMaskGrey;
extern const Integer kMinorVersion;

}  // namespace prank::variant
