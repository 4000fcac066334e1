#pragma once

#include <filesystem>
#include <string>

#include "Object.h"
#include "Ref.h"

namespace platform {

class Sound;

// A file or folder of the file system.
class FolderItem : public Object {
  public:
    explicit FolderItem(std::filesystem::path path);

    // The folder holding this item; nil for the root.
    Ref<FolderItem> Parent() const;
    // The item of that name inside this folder; nil when there is none. A name is one path component: one
    // that would lead elsewhere ("..", a slash) finds nothing. The flag is accepted for the program's calls;
    // links are always followed.
    Ref<FolderItem> Child(const std::string& name, bool resolveLinks = true) const;

    std::string Name() const { return path_.filename().string(); }
    const std::filesystem::path& NativePath() const { return path_; }
    bool Exists() const;

    // Decodes the file as a sound; nil when it does not decode.
    Ref<Sound> OpenAsSound() const;

  private:
    std::filesystem::path path_;
};

// The program's own executable file.
Ref<FolderItem> _ExecutableFile();
// The bundle's Resources folder: the executable's folder's parent's child "Resources"; nil when missing.
Ref<FolderItem> _GetApplicationBundleResources();

}  // namespace platform
