#pragma once

#include <map>
#include <string>

#include "ClassInfo.h"

namespace platform {

// The runtime's classes by name. The static initialisers fill it; object creation and the implicit-window
// lookup go through it.
class ClassRegistry {
  public:
    static ClassRegistry& Shared();

    // Registers the record once; a second registration of the same name keeps the first.
    const ClassInfo& Register(ClassInfo info);
    const ClassInfo* Find(const std::string& name) const;
    // Makes a new object of the class and tags it with its record.
    Ref<Object> NewObject(const ClassInfo& info) const;

  private:
    std::map<std::string, ClassInfo> classes_;
};

}  // namespace platform
