/*
 * Builds a temporary folder tree for one test, fills it with fake or linked tools, and runs a
 * script that sees nothing else on its PATH. addTool() writes a small shell script that appends
 * its arguments to a log of the same name, and calls() turns that log back into argument lists.
 * Tools have to be in place before run(), and the logs and leftovers are read after it. The tree
 * goes away with the object, so results on disk must be examined while it lives.
 */
#include "ScriptSandbox.h"

#include <QDir>
#include <QFile>

#include "Process.h"

namespace {

constexpr std::chrono::seconds kTimeout{20};
const QString kBin = "bin", kLogs = "logs", kWork = "work", kTemp = "tmp";
const QString kCallEnd = "--end-of-call--";

// Uses shell builtins only: the sandbox PATH has nothing else in it.
QString toolScript(const QString& log, const QString& body) {
    // Logging comes before the body, so a call is recorded even when the body exits with a
    // failure. Arguments take one line each and the marker closes the call. The three-value arg()
    // replaces in one pass, so a %1 inside the body would stay untouched.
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
    // env(1) gives the script nothing of the test's environment, only these, in the working folder.
    std::vector<std::string> argv = {"/usr/bin/env",
                                     "-i",
                                     "-C",
                                     dirOf(kWork).toStdString(),
                                     "PATH=" + dirOf(kBin).toStdString(),
                                     "TMPDIR=" + dirOf(kTemp).toStdString(),
                                     "HOME=" + dirOf(kWork).toStdString(),
                                     script.toStdString()};
    // Each argument stays a separate argv entry, with no shell in between to split or expand it.
    for (const QString& arg : args) argv.push_back(arg.toStdString());
    const testsupport::ProcessResult run = testsupport::RunCommand(argv, {}, kTimeout);
    Result result;
    // The exit code keeps its initial -1 in this case.
    if (run.timedOut) {
        result.errorLines << "did not finish";
        return result;
    }
    result.exitCode = run.status;
    result.out = QString::fromStdString(run.out);
    // Skipping empty parts drops the piece after the final newline, so a single message counts as
    // one line.
    result.errorLines = QString::fromStdString(run.err).split('\n', Qt::SkipEmptyParts);
    return result;
}

std::vector<QStringList> ScriptSandbox::calls(const QString& tool) const {
    QFile log(dirOf(kLogs) + "/" + tool);
    std::vector<QStringList> result;
    // The log comes into being with the first call, so a tool that never ran gives an empty list.
    if (!log.open(QIODevice::ReadOnly)) return result;
    QStringList current;
    // Empty pieces are kept because an empty argument is logged as an empty line. The one after
    // the last newline ends up in current and is dropped.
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
    // Hidden entries are included so that a leftover dot file is noticed too.
    return QDir(dirOf(kTemp)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}
