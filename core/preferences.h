#pragma once

#include <QSettings>
#include <memory>

// The user's choices, in one INI file below the real home. Opened by explicit path so
// that a changed HOME never moves it. QSettings instances of one file stay in step,
// so each caller (any thread) opens its own.
namespace Preferences {
QString filePath();
std::unique_ptr<QSettings> open();

// Reads a boolean the way the app stores it; anything unreadable counts as the default.
bool readBool(const QSettings &settings, const QString &key, bool fallback);
}
