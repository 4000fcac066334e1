#pragma once

#include <string>

namespace platform {

// The shell plug-in's entry points, bound by name from its module.
struct ShellPluginBinding {
    int (*execute)(const char* command, char** output, int* exitCode) = nullptr;
    void (*free)(char* output) = nullptr;

    bool Bound() const { return execute && free; }
    // Opens the module and binds the entry points; raises a runtime exception naming what failed.
    void Bind(const std::string& modulePath);

    static ShellPluginBinding& Shared();
};

}  // namespace platform
