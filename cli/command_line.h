#pragma once

#include "core/start_options.h"

#include <QString>
#include <QStringList>

// What the command line asks before anything else starts: print the usage or the version,
// refuse an unknown option, or go on with the options read (whether the status, open and
// demo options go together is said by the parts they belong to).
struct CommandLine {
    enum class Action { run, help, version, mistake };
    Action action = Action::run;
    QString text; // the usage, the version line, or the one-line mistake
    StartOptions options;
};

CommandLine readCommandLine(const QStringList &arguments);
// The arguments that ask a running instance for what `options` ask, read back there by
// readCommandLine.
QStringList handOverArguments(const StartOptions &options);
// The hint printed below a mistake.
QString usageHint(const QString &program);
