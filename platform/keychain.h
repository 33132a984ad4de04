#pragma once

#include <QString>
#include <optional>

// The keychain that holds the sign-in Antigravity stores: the account's default keychain,
// or a keychain file inside a profile home. Every call runs with `home` as the HOME of
// whatever it starts. Secrets pass through here and go nowhere else: never log them.
//
// Linux: the default keychain is the Secret Service item whose attributes are
// service=<service> and username=<account>, read over the session bus; a locked item is never
// unlocked, so no read brings up the desktop's password prompt. A keychain file is our own store, mode 0600, UTF-8 JSON
// {"items":[{"service":…,"account":…,"password":…}]}, which the setup script creates.
namespace Keychain {

struct Item {
    QString service;
    QString account;
};

// Makes a keychain file usable for the calls that follow. A file store has no lock, so this
// only checks that the file is a keychain; any password is accepted.
bool unlock(const QString &keychainFile, const QString &password, const QString &home);

// The item's password, from the default keychain when no file is given, else from that file.
// Nothing when the item, the file or the keychain service is missing or unreadable.
std::optional<QString> password(const Item &item, const std::optional<QString> &keychainFile, const QString &home);

// True when the default keychain holds the item, but only where it is locked: its password
// is then not known until the user unlocks the keychain.
bool isLocked(const Item &item);

// Sets the item's password in a keychain file, adding the item when it is missing; the rest
// of the file is kept. The file must already exist as a keychain: false, with nothing
// changed, when it does not or when it cannot be rewritten.
bool setPassword(const Item &item, const QString &password, const QString &keychainFile, const QString &home);

}
