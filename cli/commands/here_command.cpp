#include "cli/commands/here_command.h"

#include "cli/commands/pin_verbs.h"
#include "core/raw_arguments.h"
#include "cli/commands/program_invocation.h"
#include "build_settings.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Said in plain words here: exec's own message would name no program the user knows.
std::optional<QString> missingProgram(const QByteArray &program)
{
    const QString name = QFile::decodeName(program);
    const bool found = program.contains('/') ? QFileInfo(name).isExecutable() && QFileInfo(name).isFile()
                                             : !QStandardPaths::findExecutable(name).isEmpty();
    if (found)
        return std::nullopt;
    if (name != QLatin1String("agy"))
        return QStringLiteral("There is no program %1 to run (it isn't on your PATH).").arg(name);
    if (*BuildSettings::antigravityDownload)
        return QStringLiteral("agy is not installed. Get it from %1").arg(QString::fromUtf8(BuildSettings::antigravityDownload));
    return QStringLiteral("agy is not installed. Install Antigravity's agy command so that your shell finds it, then try again.");
}

int exec(const QByteArray &file, QByteArrayList words, bool searchPath, CommandOutput &output)
{
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    if (searchPath)
        ::execvp(file.constData(), argv.data());
    else
        ::execv(file.constData(), argv.data());
    return output.fail(QStringLiteral("Couldn't run %1: %2").arg(QFile::decodeName(file), QString::fromLocal8Bit(std::strerror(errno))));
}

}

QString HereCommand::help() const
{
    return QStringLiteral("Run the program as the profile of the current folder (plain agy does this), or as you where no pin applies.");
}

QString HereCommand::usage() const
{
    return QStringLiteral("tandrel here <program> [arguments]");
}

int HereCommand::run(const QStringList &arguments, CommandOutput &output)
{
    if (arguments.isEmpty())
        return output.fail(QStringLiteral("Which program? See: tandrel help"));
    const QByteArrayList words = RawArguments::afterVerb();
    const QByteArray program = words.first();
    const QString programName = QFile::decodeName(program);
    const PinsFile::Contents pins = PinsFile::readContents();
    const QByteArray folder = PinVerbs::currentFolder();
    // Pins that can't be read say nothing about this folder: the user's own account could be the
    // wrong one.
    if (pins.status == PinsFile::Status::unreadable)
        return output.fail(QStringLiteral("The pins in %1 can't be read (%2), so %3 doesn't start by folder. Run command %3 to use your own.")
                               .arg(PinVerbs::shownFile(PinsFile::path()), pins.problem, programName));
    const std::optional<PinsFile::Pin> pin = folder.isEmpty() ? std::nullopt : PinsFile::serving(pins.pins, folder);
    const PinVerbs::Profiles profiles = pin ? PinVerbs::readProfiles() : PinVerbs::Profiles{};
    const Profile *profile = pin ? profiles.withId(pin->profile) : nullptr;
    if (pin && !profile)
        return output.fail(QStringLiteral("%1 is pinned to a profile that was removed, so %2 doesn't start here. Unpin it (tandrel unpin %1), "
                                          "or run command %2 to use your own.")
                               .arg(PinVerbs::shown(pin->bytes), programName));
    if (!profile || profile->isMain()) {
        if (const std::optional<QString> missing = missingProgram(program))
            return output.fail(*missing);
        return exec(program, words, true, output);
    }
    // The profile's own start (its HOME, its bus, none of the session's keys), by this program's run.
    return exec(QFile::encodeName(programPath()),
                QByteArrayList{QFile::encodeName(programPath()), "run", QFile::encodeName(QFileInfo(profile->home).fileName())} + words,
                false, output);
}
