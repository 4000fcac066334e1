#pragma once

#include <string>

namespace platform {

// The one audio output of the process, opened when the first sound is. With no sound device it runs on SDL's
// dummy driver: sounds still open, and playing says once that nothing is heard.
class AudioDevice {
  public:
    static AudioDevice& Shared();

    // A decoded chunk of the file, or nullptr when it does not decode.
    void* Load(const std::string& path);
    void Play(void* chunk);
    void Free(void* chunk);
    void Close();
    int Playing() const;

    bool Silent() const { return silent_; }

  private:
    bool Open();
    bool OpenOn(const char* driver);

    bool opened_ = false;
    bool silent_ = false;
    bool toldSilent_ = false;
    int channels_ = 0;
};

}  // namespace platform
