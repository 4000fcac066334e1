/*
 * Wraps a file system path and reaches other items from it: the parent, a named child, the running
 * executable and the resources folder found from that. Existence is asked of the file system at
 * each call, not remembered.
 */
#include "FolderItem.h"

#include <system_error>

#include "internal/TestHooks.h"

namespace platform {

FolderItem::FolderItem(std::filesystem::path path) : path_(std::move(path)) {}

Ref<FolderItem> FolderItem::Parent() const {
    // The root's parent_path is the root itself, so without this test a walk upwards would never
    // end.
    if (!path_.has_relative_path()) return nullptr;
    std::filesystem::path parent = path_.parent_path();
    // A bare relative name such as "a.txt" has an empty parent path.
    if (parent.empty()) return nullptr;
    return New<FolderItem>(parent);
}

Ref<FolderItem> FolderItem::Child(const std::string& name, bool) const {
    // The slash test also matters because joining an absolute name would replace the folder's path
    // altogether.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return nullptr;
    std::filesystem::path child = path_ / name;
    std::error_code error;
    if (!std::filesystem::exists(child, error)) return nullptr;
    return New<FolderItem>(child);
}

bool FolderItem::Exists() const {
    std::error_code error;
    // With an error code the call gives false on failure, such as a folder that may not be
    // searched, instead of throwing.
    return std::filesystem::exists(path_, error);
}

Ref<FolderItem> _ExecutableFile() {
    // A path set in the test hooks takes the place of the real executable, and so moves the
    // resources folder as well.
    const std::string seam = WithHooks([](const TestHooks& hooks) { return hooks.executablePath; });
    if (!seam.empty()) return New<FolderItem>(seam);
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return nullptr;
    return New<FolderItem>(self);
}

Ref<FolderItem> _GetApplicationBundleResources() {
    Ref<FolderItem> executable = _ExecutableFile();
    Ref<FolderItem> executableFolder = Use(executable).Parent();
    Ref<FolderItem> contents = Use(executableFolder).Parent();
    // For /opt/app/bin/tool the folder is /opt/app/bin, its parent /opt/app, and the result
    // /opt/app/Resources.
    return Use(contents).Child("Resources", true);
}

}  // namespace platform
