#include "launch/antigravity_desktop.h"

#include "build_settings.h"
#include "core/paths.h"
#include "homes/profile_command.h"
#include "homes/profile_home.h"
#include "launch/antigravity_programs.h"
#include "launch/launch_environment.h"
#include "platform/desktop_entries.h"
#include "platform/detached_start.h"
#include "platform/process_table.h"

#include <QDir>
#include <QFileInfo>

namespace AntigravityDesktop {

QString rawValue(Kind kind)
{
    return QString::fromLatin1(Programs::describe(kind).rawValue);
}

// The match is exact and case-sensitive: "ide" gives Kind::ide, while "IDE" gives nullopt.
std::optional<Kind> kindFromRaw(const QString &raw)
{
    for (Kind kind : Programs::allKinds())
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

namespace {
QString missingDescription(Kind kind)
{
    if (kind == Kind::ide)
        return QStringLiteral("The Antigravity IDE isn't installed.");
    // The fallback keeps the sentence whole when the build sets no download page.
    QString page = QString::fromUtf8(BuildSettings::antigravityDownload);
    if (page.isEmpty())
        page = QStringLiteral("the Antigravity download page");
    return QStringLiteral("The Antigravity app isn't installed. Get it from %1, then try again. "
                          "agy in the terminal works without it.")
        .arg(page);
}

// For home /home/u and Kind::ide the path before standardizing is /home/u/.config/Antigravity IDE.
// launch and activate both build it here, so activate can recognise the main account's folder by
// plain string comparison.
QString dataFolderIn(const QString &home, Kind kind)
{
    return Paths::standardizedPath(home + QStringLiteral("/.config/")
                                   + QString::fromLatin1(Programs::describe(kind).dataFolderName));
}

void startProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    const DetachedStart::Result result = DetachedStart::start(program, arguments, environment);
    if (!result.started)
        throw ProfileError(QStringLiteral("Couldn't start %1: %2").arg(program, result.error));
}

// A profile's program starts through the tandrel script, out of the desktop keyring's sight.
void startProfileProgram(const QString &home, const QString &program, const QStringList &arguments,
                         const QProcessEnvironment &environment)
{
    const ProfileCommand::Command command = ProfileCommand::forProfile(home, program, arguments, environment);
    startProgram(command.program, command.arguments, command.environment);
}
}

// Both initializers read the parameter, which hides the member of the same name.
LaunchError::LaunchError(Kind kind) : ProfileError(missingDescription(kind)), kind(kind) {}

QString LaunchError::description() const
{
    return missingDescription(kind);
}

std::optional<QString> appURL(Kind kind)
{
    return DesktopEntries::findProgram(Programs::describe(kind).desktopEntryIds);
}

bool isInstalled(Kind kind)
{
    return appURL(kind).has_value();
}

QString dataFolder(const Profile &profile, Kind kind)
{
    return dataFolderIn(profile.home, kind);
}

void launch(const Profile &profile, Kind kind, const std::optional<QString> &folder)
{
    const QString data = dataFolder(profile, kind);
    if (const std::optional<RunningApp> running = runningApp(data, kind)) {
        activate(*running, folder);
        return;
    }
    // The folder last, after every option, as these programs take the paths to open.
    const QStringList toOpen = folder ? QStringList{*folder} : QStringList();
    const std::optional<QString> program = appURL(kind);
    if (!program)
        throw LaunchError(kind);
    if (profile.isMain()) {
        startProgram(*program, toOpen, LaunchEnvironment::forProgram(LaunchEnvironment::Target::account()));
        return;
    }
    try {
        ProfileHome::prepare(profile);
    } catch (...) {
        // A home that could not be prepared still launches; the program sets up what it lacks.
    }
    QDir().mkpath(data);
    startProfileProgram(profile.home, *program, QStringList{QStringLiteral("--user-data-dir=") + data} + toOpen,
                        LaunchEnvironment::forProgram(LaunchEnvironment::Target::profile(profile.home, profile.name)));
}

void activate(const RunningApp &app, const std::optional<QString> &folder)
{
    const QStringList toOpen = folder ? QStringList{*folder} : QStringList();
    // Started the way the running one was, so that it finds the running instance: the main
    // account's program without arguments, a profile's with its data folder, HOME and name.
    const bool isMainFolder = app.dataFolder == dataFolderIn(Paths::realHome(), app.kind);
    std::optional<QString> home;
    std::optional<QString> profileName;
    for (const QString &entry : ProcessTable::environment(app.pid)) {
        if (entry.startsWith(QLatin1String("HOME=")))
            home = entry.mid(5);
        else if (entry.startsWith(QLatin1String("TANDREL_PROFILE=")))
            profileName = entry.mid(16);
    }
    try {
        if (isMainFolder) {
            startProgram(app.program, toOpen, LaunchEnvironment::forProgram(LaunchEnvironment::Target::account()));
            return;
        }
        if (!home) {
            // Its environment is unreadable; the home is the folder the data folder sits in.
            home = QFileInfo(QFileInfo(app.dataFolder).absolutePath()).absolutePath();
        }
        startProfileProgram(*home, app.program, QStringList{QStringLiteral("--user-data-dir=") + app.dataFolder} + toOpen,
                            LaunchEnvironment::forProgram(LaunchEnvironment::Target::profile(*home, profileName)));
    } catch (const ProfileError &) {
        // Bringing a window forward is a courtesy; the program runs either way.
    }
}

}
