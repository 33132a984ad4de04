#include "cli/commands/run_as_profile.h"

#include "build_settings.h"
#include "cli/commands/command_home.h"
#include "cli/commands/program_invocation.h"
#include "core/paths.h"
#include "homes/profile_bus.h"
#include "homes/profile_command.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Said in plain words here: exec's own message would name no program the user knows.
std::optional<QString> missingProgram(const QString &program)
{
    const bool found = program.contains(QLatin1Char('/')) ? QFileInfo(program).isExecutable() && QFileInfo(program).isFile()
                                                          : !QStandardPaths::findExecutable(program).isEmpty();
    if (found)
        return std::nullopt;
    if (program != QLatin1String("agy"))
        return QStringLiteral("There is no program %1 to run (it isn't on your PATH).").arg(program);
    const QString download = QString::fromUtf8(BuildSettings::antigravityDownload);
    if (!download.isEmpty())
        return QStringLiteral("agy is not installed. Get it from ") + download;
    return QStringLiteral("agy is not installed. Install Antigravity's agy command so that your shell finds it, then try again.");
}

}

int runAsProfile(const QString &folder, const QString &program, const QStringList &arguments, CommandOutput &output)
{
    // The home by folder name, directly in the root. The marker is not asked for, so a profile
    // the app knows whose marker went missing still opens.
    const QString root = ProfileHome::profilesRoot();
    const QString noSuch = QStringLiteral("There is no profile called %1 in %2.").arg(folder, CommandHome::shown(root));
    if (folder.isEmpty() || folder == QLatin1String(".") || folder == QLatin1String("..") || folder.contains(QLatin1Char('/')))
        return output.fail(noSuch);
    const QString home = root + QLatin1Char('/') + folder;
    if (!QFileInfo(home).isDir())
        return output.fail(noSuch);
    if (const std::optional<QString> missing = missingProgram(program))
        return output.fail(*missing);

    ::setenv("HOME", QFile::encodeName(home).constData(), 1);
    for (const QString &variable : ProfileCommand::ambientAccountVariables)
        ::unsetenv(variable.toLatin1().constData());
    ProfileBus::join(folder, programPath());

    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execvp(words.front().constData(), argv.data());
    return output.fail(QStringLiteral("Couldn't run %1: %2").arg(program, QString::fromLocal8Bit(std::strerror(errno))));
}
