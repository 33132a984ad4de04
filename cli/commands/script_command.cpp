#include "cli/commands/script_command.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace {
QString invokedAs;
std::vector<char *> givenArguments;
}

void setProgramInvocation(int argc, char **argv)
{
    invokedAs = argc > 0 ? QFile::decodeName(argv[0]) : QString();
    givenArguments.assign(argv + std::min(argc, 1), argv + argc);
}

QString programPath()
{
    // A name without a slash was found on PATH: the kernel knows which file that was.
    if (invokedAs.contains(QLatin1Char('/')))
        return QDir::cleanPath(QDir::current().absoluteFilePath(invokedAs));
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

ScriptCommand::ScriptCommand(QString name, QString help, QString usage)
    : m_name(std::move(name)), m_help(std::move(help)), m_usage(std::move(usage))
{
}

int ScriptCommand::run(const QStringList &, CommandOutput &output)
{
    return runScript(output);
}

std::optional<QString> ScriptCommand::scriptPath()
{
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    QStringList candidates{QFileInfo(self).path() + QStringLiteral("/../libexec/tandrel/tandrel-script"),
                           QStringLiteral(TANDREL_INSTALL_LIBEXECDIR "/tandrel/tandrel-script"),
                           // A copy of the built program elsewhere (the tests' own bin folders).
                           QStringLiteral(TANDREL_BUILD_LIBEXECDIR "/tandrel/tandrel-script")};
    for (const QString &candidate : std::as_const(candidates))
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    return std::nullopt;
}

int ScriptCommand::runScript(CommandOutput &output)
{
    const std::optional<QString> script = scriptPath();
    if (!script)
        return output.fail(QStringLiteral("A part of tandrel is missing (libexec/tandrel/tandrel-script): install the tandrel package again."));
    // exec rather than a child process: the script takes this process over, as running it
    // directly did, so a signal sent to tandrel reaches it and its exit status is ours.
    ::setenv("TANDREL_PROGRAM", QFile::encodeName(programPath()).constData(), 1);
    QByteArray bash = QByteArrayLiteral("bash");
    QByteArray scriptFile = QFile::encodeName(*script);
    std::vector<char *> argv{bash.data(), scriptFile.data()};
    argv.insert(argv.end(), givenArguments.begin(), givenArguments.end());
    argv.push_back(nullptr);
    ::execv("/bin/bash", argv.data());
    return output.fail(QStringLiteral("Couldn't run /bin/bash: ") + QString::fromLocal8Bit(std::strerror(errno)));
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
