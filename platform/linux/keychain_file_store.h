#pragma once

#include "platform/keychain.h"

#include <QString>
#include <optional>

// A keychain file of our own: UTF-8 JSON {"items":[{"service":…,"account":…,"password":…}]},
// mode 0600. The setup script creates it empty; only a sign-out ever writes to it here.
namespace KeychainFileStore {

bool isKeychain(const QString &file);
std::optional<QString> password(const QString &file, const Keychain::Item &item);
bool setPassword(const QString &file, const Keychain::Item &item, const QString &password);

}
