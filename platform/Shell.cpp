#include "Shell.h"

#include "RuntimeException.h"
#include "internal/ShellPluginBinding.h"

namespace platform {

Shell::Shell() {
    if (!ShellPluginBinding::Shared().Bound()) throw RuntimeException("the shell plug-in is not loaded");
}

void Shell::Execute(const std::string& command) {
    const ShellPluginBinding& plugin = ShellPluginBinding::Shared();
    char* output = nullptr;
    int exitCode = 0;
    if (plugin.execute(command.c_str(), &output, &exitCode) != 0) {
        result_.clear();
        exitCode_ = -1;
        return;
    }
    result_ = output ? output : "";
    plugin.free(output);
    exitCode_ = exitCode;
}

void Shell::Close() {}

}  // namespace platform
