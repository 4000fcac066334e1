#pragma once

#include <memory>
#include <string>

class QTimer;

namespace platform {

// The one audio output of the process, opened when the first sound is. With no sound device it runs on SDL's
// dummy driver: sounds still open, and playing says once that nothing is heard.
//
// A device that plays nothing still runs SDL's audio thread, so the output rests (is closed) once nothing has
// played for a while, and opens again, in the same format, at the next Play.
class AudioDevice {
  public:
    static AudioDevice& Shared();

    // A decoded chunk of the file, or nullptr when it does not decode.
    void* Load(const std::string& path);
    void Play(void* chunk);
    void Free(void* chunk);
    void Close();
    int Playing() const;

  private:
    bool Open();
    bool OpenOn(const char* driver);
    bool Wake();
    bool OpenAgain();
    bool OpenAgainSilent();
    void RestWhenQuiet();
    void RestIfQuiet();

    bool opened_ = false;
    bool resting_ = false;
    bool silent_ = false;
    bool toldSilent_ = false;
    int channels_ = 0;
    // The format the output opened in, which the chunks were converted to.
    int frequency_ = 0;
    unsigned short format_ = 0;
    int outputChannels_ = 0;
    std::unique_ptr<QTimer> rest_;
};

}  // namespace platform
