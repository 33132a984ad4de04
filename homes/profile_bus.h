#pragma once

#include <QString>
#include <QStringList>

// A profile's programs see the session bus only through a filtering proxy (xdg-dbus-proxy):
// the desktop keyring (Secret Service, KWallet) is the same for every HOME, so a program that
// saw it would share one sign-in with every other profile. One proxy per profile, started with
// its first program and ended with its last; its socket lies in the user's private runtime
// folder. Without the proxy, the programs get no session bus at all.
namespace ProfileBus {

// Sets DBUS_SESSION_BUS_ADDRESS of this process for the profile's programs, starting the
// proxy's keeper when none runs, and leaves a descriptor open (inherited through exec) whose
// shared lock keeps the proxy alive while the program runs. Says once per login session, on
// standard error, why the programs get no bus where they get none.
void join(const QString &profileFolder, const QString &program);

// The keeper's own run: `<program> __keep-bus <folder> <upstream> <proxy>`. Starts the proxy,
// says "ready" on standard output, and ends it once no program of the profile holds the lock.
int keep(const QStringList &arguments);

// The words the keeper is started with, after the program itself.
inline constexpr const char *keeperVerb = "__keep-bus";

}
