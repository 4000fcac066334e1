#include "ScriptSandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

constexpr int kTimeoutMs = 20000;
const QString kBin = "bin", kLogs = "logs", kWork = "work", kTemp = "tmp";
const QString kCallEnd = "--end-of-call--";

// Uses shell builtins only: the sandbox PATH has nothing else in it.
QString toolScript(const QString& log, const QString& body) {
    return QString(
               "#!/bin/sh\n"
               "for arg in \"$@\"; do printf '%s\\n' \"$arg\"; done >> '%1'\n"
               "printf '%s\\n' '%2' >> '%1'\n"
               "%3\n")
        .arg(log, kCallEnd, body);
}

}  // namespace

ScriptSandbox::ScriptSandbox() {
    QDir root(root_.path());
    for (const QString& folder : {kBin, kLogs, kWork, kTemp}) root.mkpath(folder);
}

QString ScriptSandbox::dirOf(const QString& name) const { return root_.filePath(name); }

void ScriptSandbox::addTool(const QString& name, const QString& body) {
    QFile tool(dirOf(kBin) + "/" + name);
    tool.open(QIODevice::WriteOnly);
    tool.write(toolScript(dirOf(kLogs) + "/" + name, body).toUtf8());
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void ScriptSandbox::linkSystemTool(const QString& name) {
    QFile::link("/usr/bin/" + name, dirOf(kBin) + "/" + name);
}

ScriptSandbox::Result ScriptSandbox::run(const QString& script, const QStringList& args) const {
    QProcessEnvironment environment;
    environment.insert("PATH", dirOf(kBin));
    environment.insert("TMPDIR", dirOf(kTemp));
    environment.insert("HOME", dirOf(kWork));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dirOf(kWork));
    process.start(script, args);
    Result result;
    if (!process.waitForFinished(kTimeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        result.errorLines << "did not finish: " + process.errorString();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.errorLines = QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    return result;
}

std::vector<QStringList> ScriptSandbox::calls(const QString& tool) const {
    QFile log(dirOf(kLogs) + "/" + tool);
    std::vector<QStringList> result;
    if (!log.open(QIODevice::ReadOnly)) return result;
    QStringList current;
    for (const QString& line : QString::fromUtf8(log.readAll()).split('\n')) {
        if (line == kCallEnd) {
            result.push_back(current);
            current.clear();
        } else {
            current << line;
        }
    }
    return result;
}

QString ScriptSandbox::workFile(const QString& name) const { return dirOf(kWork) + "/" + name; }

QStringList ScriptSandbox::leftInTemp() const {
    return QDir(dirOf(kTemp)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}
