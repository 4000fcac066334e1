/*
 * Keeps the class records in one map shared by the whole process. Records are never removed and
 * map nodes do not move, so the references and pointers handed out stay valid as classes are
 * added.
 */
#include "ClassRegistry.h"

#include "Object.h"
#include "RuntimeException.h"

namespace platform {

ClassRegistry& ClassRegistry::Shared() {
    // Built at the first call, so static initialisers may register classes in whatever order they
    // run.
    static ClassRegistry registry;
    return registry;
}

const ClassInfo& ClassRegistry::Register(ClassInfo info) {
    auto [it, inserted] = classes_.try_emplace(info.name, info);
    return it->second;
}

const ClassInfo* ClassRegistry::Find(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : &it->second;
}

Ref<Object> ClassRegistry::NewObject(const ClassInfo& info) const {
    if (!info.factory) throw RuntimeException("class " + info.name + " cannot be instantiated");
    Ref<Object> object = info.factory();
    // The object is given the record's address: pass the registry's own record, not a temporary
    // copy.
    if (object) object->_SetClass(&info);
    return object;
}

}  // namespace platform
