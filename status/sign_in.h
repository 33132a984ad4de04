#pragma once

#include "core/profile.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// Who is signed in to a profile: read from the sign-in the Antigravity tools stored in the
// profile's keychain or token file. Nothing here reports an error or logs what it reads.
namespace SignIn {

inline constexpr const char *keychainService = "gemini";
inline constexpr const char *keychainAccount = "antigravity";

// <home>/Library/Keychains/login.keychain-db
QString keychainPath(const QString &home);
// <home>/.gemini/antigravity-cli/antigravity-oauth-token, where current agy versions keep
// their sign-in when no Secret Service is reachable.
QString cliTokenFilePath(const QString &home);
// <home>/.gemini/jetski-standalone-oauth-token, the same sign-in as older versions keep it.
QString tokenFilePath(const QString &home);
// Both token files, the current format first.
QStringList tokenFilePaths(const QString &home);

// The stored sign-in of a profile. The main profile: the default keychain (the desktop
// keyring), then the token files. Any other profile: its keychain file, then its token
// files, which are where its programs keep the sign-in on Linux, since they never see the
// desktop keyring. The first place holding anything wins. Blocks on the keychain.
AgyAuth read(const QString &home, bool isMain);

// True while the main profile's sign-in sits in the default keychain only where that is
// locked. It is then not known until the user unlocks it: a read must never ask.
bool mainSignInLocked();

// Blanks a profile's stored sign-in and removes its token files (blanks one it cannot
// remove). Only profile homes below the profiles root are touched; the main profile is never
// signed out, and the desktop keyring is never written. Blocks on the keychain.
void signOut(const QString &home);

// A stored secret (keychain password or token file text) as a sign-in summary.
AgyAuth parse(const QString &stored);

// The payload of a JSON Web Token, unverified; empty when unreadable.
QVariantMap tokenClaims(const QString &token);

// The keychain commands the sign-in needs, in the argument form of the macOS security tool:
//   find-generic-password -s <service> -a <account> -w [<keychain>]
//   unlock-keychain -p <password> <keychain>
//   add-generic-password -U -s <service> -a <account> -w <password> <keychain>
// carried out on the platform keychain with HOME = home (realHome when none is given).
// Returns the printed password trimmed, or empty text on any failure and for the others.
QString security(const QStringList &arguments, const std::optional<QString> &home);

}
