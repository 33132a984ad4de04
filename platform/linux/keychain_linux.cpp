/*
 * Directs keychain requests to one of two stores: a given file goes to the JSON file store, and a
 * password read without one goes to the Secret Service. Writes reach files only.
 */
#include "platform/keychain.h"

#include "platform/linux/keychain_file_store.h"
#include "platform/linux/keychain_secret_service.h"

namespace Keychain {

bool unlock(const QString &keychainFile, const QString &, const QString &)
{
    return KeychainFileStore::isKeychain(keychainFile);
}

std::optional<QString> password(const Item &item, const std::optional<QString> &keychainFile, const QString &home)
{
    if (keychainFile)
        return KeychainFileStore::password(*keychainFile, item);
    Q_UNUSED(home); // the bus, not HOME, leads to the keyring
    // A locked item looks like an absent one here; isLocked tells them apart.
    return SecretService::lookup(item).secret;
}

bool isLocked(const Item &item)
{
    return SecretService::lookup(item).lockedOnly;
}

bool setPassword(const Item &item, const QString &password, const QString &keychainFile, const QString &)
{
    return KeychainFileStore::setPassword(keychainFile, item, password);
}

}
