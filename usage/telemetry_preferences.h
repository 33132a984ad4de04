#pragma once

#include "core/preference_store.h"
#include "usage/telemetry.h"

#include <QDateTime>
#include <QSet>
#include <optional>

// The telemetry preferences, read leniently: a missing or unreadable value
// counts as its default, whichever form the INI file gave back.
namespace TelemetryPreferences {
QString counterKey(Telemetry::Event event);

qint64 counter(const PreferenceStore &settings, Telemetry::Event event);
void setCounter(PreferenceStore &settings, Telemetry::Event event, qint64 value);

QSet<QString> days(const PreferenceStore &settings);
void setDays(PreferenceStore &settings, const QSet<QString> &days);

QString sentDay(const PreferenceStore &settings);
std::optional<QDateTime> lastSent(const PreferenceStore &settings);
void setLastSent(PreferenceStore &settings, const QDateTime &moment);

// The stored id when it is a well-formed UUID, else empty.
QString storedID(const PreferenceStore &settings);

// Everything but the consent itself, which belongs to the settings window.
void removeAll(PreferenceStore &settings);
}
