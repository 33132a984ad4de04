#include "store/system_launcher.h"

#include "homes/profile_home.h"
#include "platform/autostart.h"
#include "status/sign_in.h"

#include <QCoreApplication>

void SystemLauncher::launch(const Profile &profile, AntigravityDesktop::Kind kind, const std::optional<QString> &folder) const
{
    AntigravityDesktop::launch(profile, kind, folder);
}

void SystemLauncher::openAgy(const Profile &profile, const QString &command, TerminalApp terminal,
                             const QString &title) const
{
    // Comes before the terminal opens, as the command is built for this home; if it throws, no
    // terminal appears.
    ProfileHome::prepare(profile);
    Terminal::open(command, terminal, title);
}

void SystemLauncher::signOut(const QString &home) const
{
    SignIn::signOut(home);
}

void SystemLauncher::changePins(const QStringList &arguments) const
{
    ProfileHome::runScript(arguments);
}

void SystemLauncher::followPins(bool on) const
{
    ProfileHome::runScript({QStringLiteral("follow"), on ? QStringLiteral("on") : QStringLiteral("off")});
}

bool SystemLauncher::pinsFollowed() const
{
    return PinsFile::followed();
}

void SystemLauncher::quit(const Profile &profile, AntigravityDesktop::Kind kind) const
{
    AntigravityDesktop::quit(profile, kind);
}

void SystemLauncher::linkShared(const QString &home) const
{
    ProfileHome::linkShared(home);
}

QStringList SystemLauncher::sharedItems(const QString &home) const
{
    return ProfileHome::sharedItems(home);
}

bool SystemLauncher::opensAtLogin() const
{
    return Autostart::isEnabled();
}

bool SystemLauncher::setOpensAtLogin(bool on) const
{
    // Passes the path of the running executable, so the login entry refers to this very program.
    return Autostart::setEnabled(on, QCoreApplication::applicationFilePath());
}
