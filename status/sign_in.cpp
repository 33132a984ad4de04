// Reading and blanking a profile's stored sign-in on disk and in its keychain.
#include "status/sign_in.h"

#include "core/paths.h"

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

QString tokenFileText(const QString &home)
{
    QFile file(SignIn::tokenFilePath(home));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

}

namespace SignIn {

QString keychainPath(const QString &home)
{
    return home + QStringLiteral("/Library/Keychains/login.keychain-db");
}

QString tokenFilePath(const QString &home)
{
    return home + QStringLiteral("/.gemini/jetski-standalone-oauth-token");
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

void signOut(const QString &home)
{
    // Compared in standard form, so "..", "." or doubled separators cannot lead out of the root.
    const QString profileHome = Paths::standardizedPath(home);
    if (!profileHome.startsWith(ProfileHome::profilesRoot() + QLatin1Char('/')))
        return;
    const QString keychain = keychainPath(profileHome);
    security(unlockArguments(keychain), profileHome);
    security(blankArguments(keychain), profileHome);
    QFile::remove(tokenFilePath(profileHome));
}

}
