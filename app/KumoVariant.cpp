/*
 * Defines this deliverable's values for the shared code; the accessors stand in index order, so
 * heading 3 takes Kumo6 and Kumo7.
 */
#include "app/VariantSettings.h"
#include "resources/KumoResources.h"

namespace prank::variant {

const std::array<PictureAccessorFunction, 16> kCreaturePictures = {
    Kumo0, Kumo1, Kumo2,  Kumo3,  Kumo4,  Kumo5,  Kumo6,  Kumo7,
    Kumo8, Kumo9, Kumo10, Kumo11, Kumo12, Kumo13, Kumo14, Kumo15,
};
const SoundAccessorFunction kScreamSound = scream1;
const Integer kTM2RunMode = 0;
const Integer kMaskGrey = 256;
const Integer kMinorVersion = 0;

}  // namespace prank::variant
