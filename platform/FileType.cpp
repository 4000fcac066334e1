/*
 * Registers a file type the first time it is converted to text; later conversions only yield the
 * name, so the list holds each object once, in order of first conversion.
 */
#include "FileType.h"

#include "RunStatic.h"

namespace platform {

namespace {
std::vector<Ref<FileType>>& Registered() {
    static RunStatic<std::vector<Ref<FileType>>> types;
    return types;
}
}  // namespace

std::string FileType::ToString() {
    if (!registered_) {
        registered_ = true;
        Registered().push_back(std::static_pointer_cast<FileType>(shared_from_this()));
    }
    return Name;
}

const std::vector<Ref<FileType>>& _RegisteredFileTypes() { return Registered(); }

}  // namespace platform
