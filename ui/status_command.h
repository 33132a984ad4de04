#pragma once

#include <QByteArray>
#include <QStringList>

class ProfileStore;

// `tandrel-app --status [--json]`: builds the store as start-up does, prints every
// profile with what is known of it, and exits without any window.
namespace StatusCommand {
bool requested(const QStringList &arguments);
int run(const QStringList &arguments);
// What --status --json prints for the store as it is.
QByteArray json(const ProfileStore &store);
}
