/*
 * Gives plain function names to one sound and two scripts, each forwarding to an accessor template
 * instantiated with its file name.
 */
#pragma once

#include "resources/PictureAccessor.h"
#include "resources/ScriptRunner.h"
#include "resources/SoundAccessor.h"

// The resources both deliverables have.
namespace prank {

inline Ref<Sound> Gachan() { return SoundAccessor<"Gachan.aiff">(); }

inline void macsay(const Ref<Array<Variant>>& values) { ScriptRunner<"macsay.scpt">(values); }
inline void SetVolume(const Ref<Array<Variant>>& values) { ScriptRunner<"SetVolume">(values); }

}  // namespace prank
