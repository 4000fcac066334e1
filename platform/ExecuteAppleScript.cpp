#include "ExecuteAppleScript.h"

#include <QProcess>
#include <QStringList>
#include <cstdio>

#include "Runtime.h"
#include "internal/TestHooks.h"

namespace platform {

namespace {

void Tell(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", _ProgramName().c_str(), what.c_str());
    std::fflush(stderr);
}

std::vector<std::string> ArgumentsOf(const Ref<Array<Variant>>& values) {
    std::vector<std::string> arguments;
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
    if (const auto& record = TestHooks::Shared().recorder.scriptRun) record(file->Name(), arguments);
    QStringList qtArguments;
    for (const std::string& argument : arguments) qtArguments << QString::fromStdString(argument);
    // A detached start leaves no child of ours to wait for.
    if (!QProcess::startDetached(QString::fromStdString(file->NativePath().string()), qtArguments)) {
        Tell("cannot run the script " + file->NativePath().string());
    }
}

}  // namespace platform
