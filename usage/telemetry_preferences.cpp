#include "usage/telemetry_preferences.h"

#include <QUuid>

namespace TelemetryPreferences {

QString counterKey(Telemetry::Event event)
{
    return QStringLiteral("telemetry.count.") + Telemetry::eventName(event);
}

qint64 counter(const PreferenceStore &settings, Telemetry::Event event)
{
    bool ok = false;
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
    for (const QString &day : settings.value(daysKey).toStringList()) {
        if (!day.trimmed().isEmpty())
            result.insert(day.trimmed());
    }
    return result;
}

void setDays(PreferenceStore &settings, const QSet<QString> &days)
{
    settings.setValue(daysKey, QStringList(days.begin(), days.end()));
}

QString sentDay(const PreferenceStore &settings)
{
    return settings.value(sentDayKey).toString();
}

std::optional<QDateTime> lastSent(const PreferenceStore &settings)
{
    const QVariant value = settings.value(lastSentKey);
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
    settings.setValue(lastSentKey, moment.toUTC().toString(Qt::ISODateWithMs));
}

QString storedID(const PreferenceStore &settings)
{
    const QString text = settings.value(idKey).toString();
    if (text.size() != 36 || QUuid::fromString(text).isNull())
        return {};
    return text;
}

void removeAll(PreferenceStore &settings)
{
    for (Telemetry::Event event : Telemetry::allEvents())
        settings.remove(counterKey(event));
    settings.remove(idKey);
    settings.remove(daysKey);
    settings.remove(lastSentKey);
    settings.remove(sentDayKey);
}

}
