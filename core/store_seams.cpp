// Hooks into parts of the app that are not wired in yet; each does nothing for now.
#include "core/profile_store.h"

QString ProfileStore::defaultTerminal() { return QStringLiteral("terminal"); }
void ProfileStore::refreshInstalledFlags() {}
void ProfileStore::applyDemo() {}
void ProfileStore::startStarPrompt() {}
void ProfileStore::telemetryTick() {}
void ProfileStore::updateFloatingBar() {}
void ProfileStore::scheduleTimers() {}
void ProfileStore::refreshRunning() {}
void ProfileStore::refreshAuth() {}
void ProfileStore::scanNow() {}
