#include "homes/profile_command.h"

#include "core/paths.h"
#include "homes/profile_home.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <mutex>

namespace {

// Both sides are standardized, so two spellings of the real home still count as Main.
bool isMainHome(const QString &home)
{
    return Paths::standardizedPath(home) == Paths::standardizedPath(Paths::realHome());
}

// The script says it in the terminal; programs the app starts have no terminal, so the app
// says it in its own log, once.
void noteAMissingProxy()
{
    // Every later call skips the lookup too, so a proxy installed while the app runs changes
    // nothing here.
    static std::once_flag noted;
    std::call_once(noted, [] {
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-dbus-proxy")).isEmpty())
            qWarning("xdg-dbus-proxy is not installed: programs of profiles run without the desktop's session bus, "
                     "so they never see its keyring. Install it with: sudo apt install xdg-dbus-proxy");
    });
}

}

namespace ProfileCommand {

QStringList keptOut(const QProcessEnvironment &environment)
{
    QStringList names;
    for (const QString &variable : ambientAccountVariables)
        if (environment.contains(variable))
            names.append(variable);
    return names;
}

QString withoutAmbientAccount()
{
    QString text = QStringLiteral("env");
    for (const QString &variable : ambientAccountVariables)
        text += QStringLiteral(" -u ") + variable;
    return text + QLatin1Char(' ');
}

std::optional<QString> scriptProfileName(const QString &home)
{
    // The parent must be the profiles root itself: root/work gives "work", while root/work/sub
    // gives nothing because its parent is root/work.
    const QFileInfo folder(Paths::standardizedPath(home));
    if (folder.path() != ProfileHome::profilesRoot() || folder.fileName().isEmpty())
        return std::nullopt;
    if (!ProfileHome::scriptPath())
        return std::nullopt;
    return folder.fileName();
}

Command forProfile(const QString &home, const QString &program, const QStringList &arguments,
                   const QProcessEnvironment &environment)
{
    if (isMainHome(home))
        return {program, arguments, environment};
    noteAMissingProxy();
    const std::optional<QString> name = scriptProfileName(home);
    const std::optional<QString> script = ProfileHome::scriptPath();
    if (!name || !script) {
        QProcessEnvironment withoutBus = environment;
        for (const QString &variable : ambientAccountVariables)
            withoutBus.remove(variable);
        withoutBus.insert(QStringLiteral("HOME"), home);
        withoutBus.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(noSessionBus));
        return {program, arguments, withoutBus};
    }
    // The script finds the profiles root from the real home and sets the profile's HOME itself.
    QProcessEnvironment forScript = environment;
    forScript.insert(QStringLiteral("HOME"), Paths::realHome());
    return {*script, QStringList{QStringLiteral("run"), *name, program} + arguments, forScript};
}

std::optional<QStringList> agyWords(const QString &home)
{
    if (isMainHome(home))
        return QStringList{QStringLiteral("agy")};
    const std::optional<QString> name = scriptProfileName(home);
    const std::optional<QString> script = ProfileHome::scriptPath();
    if (!name || !script)
        return std::nullopt;
    return QStringList{*script, QStringLiteral("agy"), *name};
}

}
