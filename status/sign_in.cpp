// Reading and blanking a profile's stored sign-in on disk and in its keychain.
#include "status/sign_in.h"

#include "core/outside_file.h"
#include "core/paths.h"
#include "platform/keychain.h"

#include <QFile>
#include <QFileInfo>

namespace {

QStringList readArguments()
{
    return {QStringLiteral("find-generic-password"), QStringLiteral("-s"), QString::fromLatin1(SignIn::keychainService),
            QStringLiteral("-a"), QString::fromLatin1(SignIn::keychainAccount), QStringLiteral("-w")};
}

QStringList unlockArguments(const QString &keychain)
{
    return {QStringLiteral("unlock-keychain"), QStringLiteral("-p"), QString(), keychain};
}

QStringList blankArguments(const QString &keychain)
{
    return {QStringLiteral("add-generic-password"), QStringLiteral("-U"), QStringLiteral("-s"),
            QString::fromLatin1(SignIn::keychainService), QStringLiteral("-a"),
            QString::fromLatin1(SignIn::keychainAccount), QStringLiteral("-w"), QString(), keychain};
}

// The first token file with anything in it; a blanked one is passed over like a missing one.
QString tokenFileText(const QString &home)
{
    for (const QString &path : SignIn::tokenFilePaths(home)) {
        // A FIFO or a link to a device in a token file's place reads as no sign-in, promptly.
        const OutsideFile::Read file = OutsideFile::read(path, OutsideFile::smallFileCap);
        if (!file.ok())
            continue;
        const QString text = QString::fromUtf8(file.bytes);
        if (!text.trimmed().isEmpty())
            return text;
    }
    return {};
}

void removeOrBlank(const QString &path)
{
    if (QFile::remove(path) || !QFileInfo::exists(path))
        return;
    // A file in a folder we may not change can still be emptied; the readers skip it then.
    // Only a regular file: opening a FIFO for writing would wait for a reader.
    if (!QFileInfo(path).isFile())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.close();
}

}

namespace SignIn {

QString keychainPath(const QString &home)
{
    return home + QStringLiteral("/Library/Keychains/login.keychain-db");
}

QString cliTokenFilePath(const QString &home)
{
    return home + QStringLiteral("/.gemini/antigravity-cli/antigravity-oauth-token");
}

QString tokenFilePath(const QString &home)
{
    return home + QStringLiteral("/.gemini/jetski-standalone-oauth-token");
}

QStringList tokenFilePaths(const QString &home)
{
    return {cliTokenFilePath(home), tokenFilePath(home)};
}

AgyAuth read(const QString &home, bool isMain)
{
    QString secret;
    if (isMain) {
        secret = security(readArguments(), std::nullopt);
    } else {
        const QString keychain = keychainPath(home);
        if (QFileInfo::exists(keychain)) {
            security(unlockArguments(keychain), home);
            secret = security(readArguments() << keychain, home);
        }
    }
    if (secret.isEmpty())
        secret = tokenFileText(home);
    return parse(secret);
}

bool mainSignInLocked()
{
    return Keychain::isLocked({QString::fromLatin1(keychainService), QString::fromLatin1(keychainAccount)});
}

void signOut(const QString &home)
{
    // Compared in standard form, so "..", "." or doubled separators cannot lead out of the root.
    const QString profileHome = Paths::standardizedPath(home);
    if (!profileHome.startsWith(ProfileHome::profilesRoot() + QLatin1Char('/')))
        return;
    const QString keychain = keychainPath(profileHome);
    security(unlockArguments(keychain), profileHome);
    security(blankArguments(keychain), profileHome);
    for (const QString &path : tokenFilePaths(profileHome))
        removeOrBlank(path);
}

}
