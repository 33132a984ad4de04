#pragma once

#include "core/preference_store.h"
#include "usage/telemetry.h"

#include <QDateTime>
#include <QSet>
#include <optional>

// The "telemetry." preference keys, read leniently: a missing or unreadable value
// counts as its default, whichever form the INI file gave back.
namespace TelemetryPreferences {
inline const QString enabledKey = QStringLiteral("telemetry.enabled");
inline const QString idKey = QStringLiteral("telemetry.id");
inline const QString daysKey = QStringLiteral("telemetry.days");
inline const QString sentDayKey = QStringLiteral("telemetry.sentDay");
inline const QString lastSentKey = QStringLiteral("telemetry.lastSent");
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
