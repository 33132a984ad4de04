#include "cli/commands/program_invocation.h"

#include "cli/commands/command.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {
QString invokedAs;
}

void setProgramInvocation(int argc, char **argv)
{
    invokedAs = argc > 0 ? QFile::decodeName(argv[0]) : QString();
}

QString programPath()
{
    // A name without a slash was found on PATH: the kernel knows which file that was.
    if (invokedAs.contains(QLatin1Char('/')))
        return QDir::cleanPath(QDir::current().absoluteFilePath(invokedAs));
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString appPath()
{
    return QFileInfo(programPath()).path() + QStringLiteral("/tandrel-app");
}

int replaceProcess(const QString &program, const QStringList &arguments, CommandOutput &output)
{
    QByteArrayList encoded;
    for (const QString &argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    return replaceProcess(program, encoded, output);
}

int replaceProcess(const QString &program, QByteArrayList arguments, CommandOutput &output)
{
    QByteArrayList encoded{QFile::encodeName(QFileInfo(program).fileName())};
    encoded += arguments;
    std::vector<char *> argv;
    for (QByteArray &word : encoded)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(QFile::encodeName(program).constData(), argv.data());
    return output.fail(QStringLiteral("Couldn't run %1: %2").arg(program, QString::fromLocal8Bit(std::strerror(errno))));
}
