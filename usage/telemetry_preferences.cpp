/*
 * Translates between the telemetry values and their form in the preference store. Readers turn
 * missing or malformed entries into zero, an empty result or nullopt, so callers need no checks of
 * their own. The functions hold no state; each works on the store passed in.
 */
#include "usage/telemetry_preferences.h"

#include <QUuid>

namespace TelemetryPreferences {

QString counterKey(Telemetry::Event event)
{
    return PreferenceKeys::telemetryCounter.name + Telemetry::eventName(event);
}

qint64 counter(const PreferenceStore &settings, Telemetry::Event event)
{
    bool ok = false;
    // Text such as "12" converts to 12, while non-numeric text or a negative number yields 0.
    const qint64 value = settings.value(counterKey(event)).toLongLong(&ok);
    return ok && value > 0 ? value : 0;
}

void setCounter(PreferenceStore &settings, Telemetry::Event event, qint64 value)
{
    settings.setValue(counterKey(event), value);
}

QSet<QString> days(const PreferenceStore &settings)
{
    // A one-entry list comes back from the INI file as a plain string; toStringList covers both.
    QSet<QString> result;
    // Entries are trimmed before they enter the set, so duplicates and stray spaces cannot raise
    // the number of active days.
    for (const QString &day : settings.value(PreferenceKeys::telemetryDays).toStringList()) {
        if (!day.trimmed().isEmpty())
            result.insert(day.trimmed());
    }
    return result;
}

void setDays(PreferenceStore &settings, const QSet<QString> &days)
{
    settings.setValue(PreferenceKeys::telemetryDays, QStringList(days.begin(), days.end()));
}

QString sentDay(const PreferenceStore &settings)
{
    return settings.value(PreferenceKeys::telemetrySentDay).toString();
}

std::optional<QDateTime> lastSent(const PreferenceStore &settings)
{
    const QVariant value = settings.value(PreferenceKeys::telemetryLastSent);
    // Accepts a real date-time value as well as the ISO text that setLastSent() writes.
    QDateTime moment = value.typeId() == QMetaType::QDateTime
        ? value.toDateTime()
        : QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

void setLastSent(PreferenceStore &settings, const QDateTime &moment)
{
    // Plain text rather than QSettings' binary @DateTime form: readable and unambiguous.
    settings.setValue(PreferenceKeys::telemetryLastSent, moment.toUTC().toString(Qt::ISODateWithMs));
}

QString storedID(const PreferenceStore &settings)
{
    const QString text = settings.value(PreferenceKeys::telemetryId).toString();
    // The length check turns away the 38-character form with braces, which fromString() would
    // accept. An empty result makes installID() replace the stored id.
    if (text.size() != 36 || QUuid::fromString(text).isNull())
        return {};
    return text;
}

void removeAll(PreferenceStore &settings)
{
    for (Telemetry::Event event : Telemetry::allEvents())
        settings.remove(counterKey(event));
    settings.remove(PreferenceKeys::telemetryId);
    settings.remove(PreferenceKeys::telemetryDays);
    settings.remove(PreferenceKeys::telemetryLastSent);
    settings.remove(PreferenceKeys::telemetrySentDay);
}

}
