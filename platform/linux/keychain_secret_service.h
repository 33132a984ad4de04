#pragma once

#include "platform/keychain.h"

#include <QString>
#include <optional>

// The account's default keychain on Linux: the desktop's Secret Service, reached through
// secret-tool, with the attributes Go programs use for their keyring items.
namespace SecretService {

inline constexpr const char *secretToolPath = "/usr/bin/secret-tool";

std::optional<QString> lookup(const Keychain::Item &item, const QString &home);

}
