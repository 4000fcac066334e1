/*
 * Starts a script as a separate process without waiting for it. The values become text, are
 * reported to the test recorder, and are laid out as an argument vector for the spawn; the reaper
 * then watches the process. A missing file or a failed spawn is told on stderr, not raised.
 */
#include "ExecuteAppleScript.h"

#include <spawn.h>

#include <cstdio>

#include "Runtime.h"
#include "internal/ScriptReaper.h"
#include "internal/TestHooks.h"

extern char** environ;

namespace platform {

namespace {

void Tell(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", _ProgramName().c_str(), what.c_str());
    std::fflush(stderr);
}

std::vector<std::string> ArgumentsOf(const Ref<Array<Variant>>& values) {
    std::vector<std::string> arguments;
    // A nil array means no arguments.
    if (values) {
        for (const Variant& value : values->Items()) arguments.push_back(value.StringValue());
    }
    return arguments;
}

}  // namespace

void ExecuteAppleScript(const Ref<FolderItem>& file, const Ref<Array<Variant>>& values) {
    if (!file || !file->Exists()) {
        Tell("cannot run a script: " +
             (file ? file->NativePath().string() + " is missing" : "no script file"));
        return;
    }
    const std::vector<std::string> arguments = ArgumentsOf(values);
    // Recorded before the spawn, so a script that then fails to start is recorded too.
    WithHooks([&](TestHooks& hooks) { hooks.recorder.scriptRun(file->Name(), arguments); });

    std::string path = file->NativePath().string();
    std::vector<std::string> words = {path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so that vector must be complete before this
    // loop and stay unchanged until the spawn returns.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    // The call returns an error number, 0 for success, and uses the path as it stands, with no
    // search of PATH.
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        Tell("cannot run the script " + path);
        return;
    }
    ScriptReaper::Shared().Watch(pid);
}

}  // namespace platform
