#include "store/system_scanner.h"

#include "status/sign_in.h"

#include <QFileInfo>

bool SystemScanner::installed(AntigravityDesktop::Kind kind) const
{
    return AntigravityDesktop::isInstalled(kind);
}

bool SystemScanner::runs(const QString &dataFolder, AntigravityDesktop::Kind kind) const
{
    return AntigravityDesktop::runningApp(dataFolder, kind).has_value();
}

SessionScan::Scan SystemScanner::sessions() const
{
    return SessionScan::agySessionsWithDetail();
}

bool SystemScanner::mainSignInLocked() const
{
    return SignIn::mainSignInLocked();
}

AgyAuth SystemScanner::signIn(const QString &home, bool isMain) const
{
    return SignIn::read(home, isMain);
}

QList<PinsFile::Pin> SystemScanner::pins() const
{
    return PinsFile::read();
}

QSet<QString> SystemScanner::goneFolders(const QList<PinsFile::Pin> &pins) const
{
    QSet<QString> gone;
    for (const PinsFile::Pin &pin : pins)
        if (!QFileInfo(pin.folder).isDir())
            gone.insert(pin.folder);
    return gone;
}
