#pragma once

#include <string>
#include <vector>

#include "Object.h"
#include "Ref.h"

namespace platform {

// A file type the application declares.
class FileType : public Object {
  public:
    std::string Name;
    std::string Extensions;
    std::string MacType;
    std::string MacCreator;
    std::string MimeType;
    bool Imported = false;
    std::string ConformsTo;

    // The conversion to text: registers the type with the framework, once, and yields its name.
    std::string ToString();

  private:
    bool registered_ = false;
};

// The file types registered so far, in order.
const std::vector<Ref<FileType>>& _RegisteredFileTypes();

}  // namespace platform
