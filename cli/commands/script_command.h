#pragma once

#include "cli/commands/command.h"

#include <optional>

// A verb the shell script still answers: the program hands the whole run to the script,
// which then is this process, so its exit status, signals and streams are the caller's.
class ScriptCommand : public Command {
public:
    ScriptCommand(QString name, QString help, QString usage);
    QString name() const override { return m_name; }
    QString help() const override { return m_help; }
    QString usage() const override { return m_usage; }
    int run(const QStringList &arguments, CommandOutput &output) override;

    // Hands this whole run to the script, with the program's own arguments as they came (bytes,
    // so a folder name that is not UTF-8 reaches it unchanged); returns only when it cannot start.
    static int runScript(CommandOutput &output);
    // The script, installed beside the program in ../libexec/tandrel.
    static std::optional<QString> scriptPath();

private:
    QString m_name;
    QString m_help;
    QString m_usage;
};

// This program's own path as the user's shell reached it, made absolute: the shortcuts and the
// folder function written into start-up files name it.
QString programPath();
// Replaces this process by the program (argv[0] its file name), as the script is started;
// returns only when it cannot start, with the "✘" line said.
int replaceProcess(const QString &program, const QStringList &arguments, CommandOutput &output);
// The same with the arguments' exact bytes.
int replaceProcess(const QString &program, QByteArrayList arguments, CommandOutput &output);
// tandrel-app beside this program.
QString appPath();

// main() tells the commands how the program was started.
void setProgramInvocation(int argc, char **argv);
