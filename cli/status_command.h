#pragma once

#include "core/start_options.h"

#include <QByteArray>
#include <QStringList>

class ProfileStore;

// `tandrel-app --status [--json] [--watch]`: builds the store as start-up does, prints every
// profile with what is known of it, and exits without any window; with --watch it prints
// again on each change until stopped, and never writes.
namespace StatusCommand {
int run(const StartOptions &options);
// What --status --json prints for the store as it is.
QByteArray json(const ProfileStore &store);
}
