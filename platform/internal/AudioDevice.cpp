#include "AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "../Runtime.h"

namespace platform {

namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;
// Cracks and screams overlap; more channels are added when all are busy.
constexpr int kFirstMixChannels = 32;
// Opening the output again takes about a millisecond or two (PulseAudio), so it rests soon after each sound.
constexpr int kRestAfterMs = 500;

// The sound library's own complaints while SDL looks for a device would fill stderr; what matters is said
// once.
void QuietSoundLibrary(const char*, int, const char*, int, const char*, ...) {}

void Tell(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", _ProgramName().c_str(), what.c_str());
    std::fflush(stderr);
}

}  // namespace

AudioDevice& AudioDevice::Shared() {
    static AudioDevice device;
    return device;
}

bool AudioDevice::OpenOn(const char* driver) {
    // Over SDL_AUDIODRIVER too, which would otherwise win over a hint.
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

bool AudioDevice::Open() {
    if (opened_) return true;
    // SDL's own SIGINT/SIGTERM handlers would swallow SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    snd_lib_error_set_handler(&QuietSoundLibrary);
    if (!OpenOn(nullptr)) {
        silent_ = true;
        if (!OpenOn("dummy")) {
            Tell(std::string("cannot open any audio output: ") + SDL_GetError());
            return false;
        }
    }
    Mix_Init(MIX_INIT_MP3);
    channels_ = Mix_AllocateChannels(kFirstMixChannels);
    Mix_QuerySpec(&frequency_, &format_, &outputChannels_);
    opened_ = true;
    return true;
}

bool AudioDevice::Wake() {
    if (!resting_) return true;
    if (!OpenAgain() && !OpenAgainSilent()) {
        if (!toldSilent_) Tell(std::string("cannot open the audio output again: ") + SDL_GetError());
        toldSilent_ = true;
        return false;
    }
    Mix_AllocateChannels(channels_);
    resting_ = false;
    return true;
}

// The same format as before, whatever the device would rather have: SDL converts for it.
bool AudioDevice::OpenAgain() {
    return Mix_OpenAudioDevice(frequency_, format_, outputChannels_, kBufferFrames, nullptr, 0) == 0;
}

// The device went while the output rested (a sound server ended, say): the run goes on silent, as it does
// without a device.
bool AudioDevice::OpenAgainSilent() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    silent_ = true;
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && OpenAgain();
}

void AudioDevice::RestWhenQuiet() {
    if (!QCoreApplication::instance()) return;
    if (!rest_) {
        rest_ = std::make_unique<QTimer>();
        rest_->setSingleShot(true);
        rest_->setInterval(kRestAfterMs);
        QObject::connect(rest_.get(), &QTimer::timeout, [this] { RestIfQuiet(); });
    }
    rest_->start();
}

void AudioDevice::RestIfQuiet() {
    if (!opened_ || resting_) return;
    if (Mix_Playing(-1) > 0) {
        rest_->start();
        return;
    }
    Mix_CloseAudio();
    resting_ = true;
}

void* AudioDevice::Load(const std::string& path) {
    // Opening a FIFO or a device for reading can block for good.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return nullptr;
    if (!Open() || !Wake()) return nullptr;
    RestWhenQuiet();
    return Mix_LoadWAV(path.c_str());
}

void AudioDevice::Play(void* chunk) {
    if (!Wake()) return;
    if (silent_ && !toldSilent_) {
        Tell("no sound device: sounds are not heard");
        toldSilent_ = true;
    }
    RestWhenQuiet();
    auto* mixChunk = static_cast<Mix_Chunk*>(chunk);
    if (Mix_PlayChannel(-1, mixChunk, 0) >= 0 || Mix_Playing(-1) < channels_) return;
    channels_ = Mix_AllocateChannels(channels_ * 2);
    Mix_PlayChannel(-1, mixChunk, 0);
}

void AudioDevice::Free(void* chunk) { Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk)); }

int AudioDevice::Playing() const { return opened_ && !resting_ ? Mix_Playing(-1) : 0; }

void AudioDevice::Close() {
    rest_.reset();
    if (!opened_) return;
    if (!resting_) Mix_CloseAudio();
    resting_ = false;
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    opened_ = false;
    silent_ = false;
    toldSilent_ = false;
}

}  // namespace platform
