#pragma once

#include "core/start_options.h"

#include <QByteArrayList>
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

// The folder options are taken as shown forms, as a start hands them over; a start's own
// command line goes through withExactFolders after this.
CommandLine readCommandLine(const QStringList &arguments);
// The folder options as this start's own words have them, byte for byte (`words`: the
// process's arguments as the kernel got them), where readCommandLine had to guess them.
StartOptions withExactFolders(StartOptions options, const QByteArrayList &words);
// The arguments that ask a running instance for what `options` ask, read back there by
// readCommandLine.
QStringList handOverArguments(const StartOptions &options);
// The hint printed below a mistake.
QString usageHint(const QString &program);
