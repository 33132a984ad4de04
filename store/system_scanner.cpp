#include "store/system_scanner.h"

#include "status/sign_in.h"

#include <QFileInfo>
#include <sys/stat.h>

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
    // The bytes, not the text: a name that is not UTF-8 reads as no folder at all as text.
    for (const PinsFile::Pin &pin : pins) {
        struct stat folder {};
        if (::stat(pin.bytes.constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
            gone.insert(pin.folder);
    }
    return gone;
}
