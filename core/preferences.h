#pragma once

#include <QSettings>
#include <memory>

// The preferences file: one INI file below the real home, opened by explicit path so that
// a changed HOME never moves it. QSettings instances of one file stay in step, so each
// caller (any thread) opens its own. Components go through PreferenceStore::current().
namespace Preferences {
QString filePath();
std::unique_ptr<QSettings> open();

// A boolean the way the app stores it; anything unreadable counts as the fallback.
bool boolOf(const QVariant &value, bool fallback);
}
