#pragma once

#include <string>

#include "../shell/ShellEntryPoints.h"

namespace platform {

// The shell plug-in's entry points, bound by name from its module.
struct ShellPluginBinding {
    decltype(&ShellPlugin_Execute) execute = nullptr;
    decltype(&ShellPlugin_Free) free = nullptr;

    bool Bound() const { return execute && free; }
    // Opens the module and binds the entry points; raises a runtime exception naming what failed.
    void Bind(const std::string& modulePath);

    static ShellPluginBinding& Shared();
};

}  // namespace platform
