#pragma once

#include "platform/keychain.h"

#include <QString>
#include <optional>

// The account's default keychain on Linux: the desktop's Secret Service on the session bus,
// with the attributes Go programs use for their keyring items. Only unlocked items are read:
// unlocking is the desktop's business, and a read in the background must never bring up its
// password prompt.
namespace SecretService {

struct Lookup {
    std::optional<QString> secret; // of the first unlocked item
    bool lockedOnly = false;       // items exist, but every one of them is locked
};

Lookup lookup(const Keychain::Item &item);

}
