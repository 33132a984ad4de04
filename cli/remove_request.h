#pragma once

#include "core/start_options.h"

#include <QString>
#include <functional>

class ProfileStore;

// `tandrel remove <name>` (and `tandrel-app --remove <name>`, which a running app is handed):
// what removing in the app does, refused for Main and while the profile's programs run.
namespace RemoveRequests {
// Called once: whether it was removed, and what to say.
using Reply = std::function<void(bool removed, const QString &message)>;
void perform(ProfileStore &store, const QString &name, Reply reply);
// `--remove <name>` of a start: handed to the running app, else done here by a store without
// windows. Prints "✔ …" or "✘ …"; returns the exit status.
int run(const StartOptions &options);
}
