/*
 * Loads a module at run time and looks up its two C functions by name, keeping them as typed
 * pointers in one shared object.
 */
#include "ShellPluginBinding.h"

#include <dlfcn.h>

#include "../RuntimeException.h"

namespace platform {

namespace {

template <class F>
F EntryPoint(void* module, const char* name, const std::string& modulePath) {
    void* symbol = dlsym(module, name);
    if (!symbol) throw RuntimeException("the shell plug-in " + modulePath + " has no entry point " + name);
    return reinterpret_cast<F>(symbol);
}

}  // namespace

ShellPluginBinding& ShellPluginBinding::Shared() {
    static ShellPluginBinding binding;
    return binding;
}

void ShellPluginBinding::Bind(const std::string& modulePath) {
    // RTLD_NOW makes an unresolved function fail here rather than at a later call. The handle
    // stays open, which keeps the bound pointers valid.
    void* module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) throw RuntimeException(std::string("cannot load the shell plug-in: ") + dlerror());
    execute = EntryPoint<decltype(execute)>(module, "ShellPlugin_Execute", modulePath);
    // If this lookup throws on a first Bind, free stays null and Bound still gives false.
    free = EntryPoint<decltype(free)>(module, "ShellPlugin_Free", modulePath);
}

}  // namespace platform
