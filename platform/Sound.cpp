/*
 * Ties a chunk loaded by the shared AudioDevice to a Sound, which gives it back to the device when
 * destroyed. A failed load yields null instead of a Sound.
 */
#include "Sound.h"

#include "FolderItem.h"
#include "internal/AudioDevice.h"
#include "internal/TestHooks.h"

namespace platform {

Sound::Sound(void* chunk, std::string fileName) : chunk_(chunk), fileName_(std::move(fileName)) {}

Sound::~Sound() { AudioDevice::Shared().Free(chunk_); }

void Sound::Play() {
    WithHooks([&](TestHooks& hooks) { hooks.recorder.soundPlayed(fileName_); });
    AudioDevice::Shared().Play(chunk_);
}

Ref<Sound> FolderItem::OpenAsSound() const {
    void* chunk = AudioDevice::Shared().Load(NativePath().string());
    if (!chunk) return nullptr;
    return New<Sound>(chunk, Name());
}

}  // namespace platform
