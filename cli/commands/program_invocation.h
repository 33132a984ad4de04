#pragma once

#include <QByteArrayList>
#include <QString>
#include <QStringList>

class CommandOutput;

// This program's own path as the user's shell reached it, made absolute: the shortcuts and the
// folder function written into start-up files name it.
QString programPath();
// Replaces this process by the program (argv[0] its file name); returns only when it cannot
// start, with the "✘" line said.
int replaceProcess(const QString &program, const QStringList &arguments, CommandOutput &output);
// The same with the arguments' exact bytes.
int replaceProcess(const QString &program, QByteArrayList arguments, CommandOutput &output);
// tandrel-app beside this program.
QString appPath();

// main() tells the commands how the program was started.
void setProgramInvocation(int argc, char **argv);
