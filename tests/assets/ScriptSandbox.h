#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

// Runs one of the asset scripts with PATH set to a private, initially empty folder, into which a test
// puts fake tools that record how they were called.
class ScriptSandbox {
  public:
    struct Result {
        int exitCode = -1;
        QString out;
        QStringList errorLines;
    };

    ScriptSandbox();

    // A fake tool: logs each call's arguments, then runs body (sh) and exits with its status.
    void addTool(const QString& name, const QString& body = "exit 0");
    // A real program from /usr/bin, for the plain utilities a script needs (mktemp, rm).
    void linkSystemTool(const QString& name);

    Result run(const QString& script, const QStringList& args) const;

    // Each call of a fake tool, as its argument list.
    std::vector<QStringList> calls(const QString& tool) const;
    QString workFile(const QString& name) const;  // in the scripts' working folder
    QStringList leftInTemp() const;               // what the scripts left in their TMPDIR

  private:
    QString dirOf(const QString& name) const;

    QTemporaryDir root_;
};
