#pragma once

#include <string>

#include "Object.h"

namespace platform {

// A sound decoded when it was opened (FolderItem::OpenAsSound).
class Sound : public Object {
  public:
    Sound(void* chunk, std::string fileName);
    ~Sound() override;

    // Mixes the sound in on a free channel: a sound still playing overlaps with itself.
    void Play();

    const std::string& FileName() const { return fileName_; }

  private:
    void* chunk_;
    std::string fileName_;
};

}  // namespace platform
