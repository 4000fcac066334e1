/*
 * Supplies this variant's settings: the picture functions, listed so that index 5 is Cock5, the
 * scream sound and three plain numbers.
 */
#include "app/VariantSettings.h"
#include "variants/CockResources.h"

namespace prank::variant {

const std::array<PictureAccessorFunction, 16> kCreaturePictures = {
    Cock0, Cock1, Cock2,  Cock3,  Cock4,  Cock5,  Cock6,  Cock7,
    Cock8, Cock9, Cock10, Cock11, Cock12, Cock13, Cock14, Cock15,
};
const SoundAccessorFunction kScreamSound = scream0;
const Integer kTM2RunMode = 2;
const Integer kMaskGrey = 220;
const Integer kMinorVersion = 3;

}  // namespace prank::variant
