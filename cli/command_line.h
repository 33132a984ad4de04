#pragma once

#include <QString>
#include <QStringList>

// What the command line asks before anything else starts: print the usage or the version,
// refuse an unknown option, or go on (the status, open and demo arguments are read later by
// the parts they belong to).
struct CommandLine {
    enum class Action { run, help, version, mistake };
    Action action = Action::run;
    QString text; // the usage, the version line, or the one-line mistake
};

CommandLine readCommandLine(const QStringList &arguments);
// The hint printed below a mistake.
QString usageHint(const QString &program);
