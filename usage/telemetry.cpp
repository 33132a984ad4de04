/*
 * Keeps event counters and active days in the preference store and posts them as one JSON report,
 * at least 24 hours after the last accepted one. count() raises a stored counter; tick() records
 * the day, checks the interval and calls send(), whose reply ends in finish(). Only an accepted
 * reply subtracts the reported counts and clears the days, so after a failed request the data
 * stays and a later tick() tries again. The sending flag is held from send() to finish() and keeps
 * a second request from starting meanwhile.
 */
#include "usage/telemetry.h"

#include "build_settings.h"
#include "core/preference_store.h"
#include "usage/telemetry_preferences.h"
#include "usage/usage_report.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUuid>

namespace {
constexpr qint64 sendInterval = 24 * 60 * 60; // seconds
constexpr int requestTimeout = 15000;          // milliseconds

// Days are calendar days in local time. The C locale keeps the digits the same under any user
// locale, so stored days still match by plain string comparison.
QString dayString(const QDateTime &moment)
{
    return QLocale::c().toString(moment.toLocalTime(), QStringLiteral("yyyy-MM-dd"));
}
}

const std::array<Telemetry::Event, Telemetry::eventCount> &Telemetry::allEvents()
{
    static const std::array<Event, eventCount> events{
        Event::desktopOpens,    Event::ideOpens,        Event::agyOpens,  Event::floatingBarClicks,
        Event::menuBarClicks,   Event::openErrors,      Event::profilesCreated, Event::profilesDeleted,
        Event::starShown,       Event::starStarred,     Event::starOpenedGithub, Event::starDismissed};
    return events;
}

Telemetry::Telemetry(QObject *parent)
    : QObject(parent)
    , server(QString::fromUtf8(BuildSettings::usageServer))
{
}

Telemetry &Telemetry::shared()
{
    // The application object owns the instance. QPointer turns null when that owner deletes it, so
    // a later call makes a new one instead of returning a dangling reference.
    static QPointer<Telemetry> instance;
    if (!instance)
        instance = new Telemetry(QCoreApplication::instance());
    return *instance;
}

bool Telemetry::enabled()
{
    return PreferenceStore::current().read(PreferenceKeys::telemetryEnabled);
}

// Each name serves both as the end of the stored counter's key and as the report's field name.
// Changing one leaves the old counter behind under its former key.
QString Telemetry::eventName(Event event)
{
    switch (event) {
    case Event::desktopOpens: return QStringLiteral("desktop_opens");
    case Event::ideOpens: return QStringLiteral("ide_opens");
    case Event::agyOpens: return QStringLiteral("agy_opens");
    case Event::floatingBarClicks: return QStringLiteral("floating_bar_clicks");
    case Event::menuBarClicks: return QStringLiteral("menu_bar_clicks");
    case Event::openErrors: return QStringLiteral("open_errors");
    case Event::profilesCreated: return QStringLiteral("profiles_created");
    case Event::profilesDeleted: return QStringLiteral("profiles_deleted");
    case Event::starShown: return QStringLiteral("star_shown");
    case Event::starStarred: return QStringLiteral("star_starred");
    case Event::starOpenedGithub: return QStringLiteral("star_opened_github");
    case Event::starDismissed: return QStringLiteral("star_dismissed");
    }
    return {};
}

void Telemetry::setActive(bool active)
{
    m_active = active;
}

void Telemetry::count(Event event, int by)
{
    // Consent is read on every call, so a changed setting takes effect at once. A zero or negative
    // step is ignored, so counters never fall here.
    if (!m_active || by <= 0 || !enabled())
        return;
    PreferenceStore &settings = PreferenceStore::current();
    TelemetryPreferences::setCounter(settings, event, TelemetryPreferences::counter(settings, event) + by);
}

void Telemetry::tick(const UsageFacts &facts)
{
    if (!m_active || !enabled())
        return;
    const QDateTime moment = now();
    const QString today = dayString(moment);
    int activeDays = 0;
    {
        PreferenceStore &settings = PreferenceStore::current();
        QSet<QString> days = TelemetryPreferences::days(settings);
        // The day of a successful send was reported already; it must not count again.
        if (TelemetryPreferences::sentDay(settings) != today && !days.contains(today)) {
            days.insert(today);
            TelemetryPreferences::setDays(settings, days);
        }
        activeDays = int(days.size());
        const std::optional<QDateTime> last = TelemetryPreferences::lastSent(settings);
        // With no stored time the first report goes out at once. After a send on Monday at 10:00,
        // a tick on Tuesday at 9:00 records Tuesday but stops here (82800 < 86400 seconds); one at
        // 10:00 sends with activeDays 1.
        if (last && last->secsTo(moment) < sendInterval)
            return;
    }
    // A build without a usage server records its days like any other but never sends.
    if (server.isEmpty())
        return;
    send(facts, activeDays, today);
}

void Telemetry::send(const UsageFacts &facts, int activeDays, const QString &today)
{
    if (sending)
        return;
    sending = true;

    // The lambda below keeps a copy of this snapshot, so finish() knows exactly which amounts were
    // reported even if the counters change during the request.
    std::array<qint64, eventCount> snapshot{};
    {
        PreferenceStore &settings = PreferenceStore::current();
        for (Event event : allEvents())
            snapshot[size_t(event)] = TelemetryPreferences::counter(settings, event);
    }
    const QByteArray payload =
        QJsonDocument(UsageReport::body(installID(), facts, activeDays, snapshot)).toJson(QJsonDocument::Compact);

    QUrl address = server;
    QString basePath = address.path();
    // Trailing slashes go because the report path begins with one: a base path of "/usage/"
    // becomes "/usage/api/app-usage", and a bare "/" becomes "/api/app-usage".
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    address.setPath(basePath + QLatin1String(UsageReport::path));

    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A stalled transfer is aborted and still emits finished, which is what clears the sending
    // flag. Without a limit, a hanging request could block later reports.
    request.setTransferTimeout(requestTimeout);
    if (!network)
        network = new QNetworkAccessManager(this);
    QNetworkReply *reply = network->post(request, payload);
    connect(reply, &QNetworkReply::finished, this, [this, reply, snapshot, today] { finish(reply, snapshot, today); });
}

void Telemetry::finish(QNetworkReply *reply, const std::array<qint64, eventCount> &snapshot, const QString &today)
{
    // This runs inside the reply's own signal, so the reply may only be deleted once control is
    // back in the event loop.
    reply->deleteLater();
    sending = false;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The status is missing when no HTTP response arrived. Other success codes, such as 200, also
    // count as not accepted and leave the stored data alone.
    const bool accepted = status.isValid() && status.toInt() == 204;
    if (accepted && enabled()) {
        PreferenceStore &settings = PreferenceStore::current();
        // Subtract what was reported rather than clearing, so counts made meanwhile stay for next time.
        for (Event event : allEvents()) {
            // With 5 reported and 7 stored now, 2 remain. If reset() ran during the request, 0 - 5
            // would be negative, so the result is held at 0.
            const qint64 left = TelemetryPreferences::counter(settings, event) - snapshot[size_t(event)];
            TelemetryPreferences::setCounter(settings, event, std::max<qint64>(left, 0));
        }
        TelemetryPreferences::setDays(settings, {});
        // The day the report covered, so a request that ends after midnight leaves the new day counted.
        settings.setValue(PreferenceKeys::telemetrySentDay, today);
        TelemetryPreferences::setLastSent(settings, now());
    }
    // Emitted last, so a listener already sees isSending() as false and the preferences updated.
    emit sendFinished(accepted);
}

void Telemetry::reset()
{
    TelemetryPreferences::removeAll(PreferenceStore::current());
}

// Creates and stores an id when there is no usable one, so the first report after reset() carries
// a new id.
QString Telemetry::installID()
{
    PreferenceStore &settings = PreferenceStore::current();
    QString id = TelemetryPreferences::storedID(settings);
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        settings.setValue(PreferenceKeys::telemetryId, id);
    }
    return id;
}

bool Telemetry::isSending() const
{
    return sending;
}

void Telemetry::setServerForTesting(const QUrl &base)
{
    server = base;
}

void Telemetry::setClockForTesting(std::function<QDateTime()> newClock)
{
    clock = std::move(newClock);
}

QDateTime Telemetry::now() const
{
    return clock ? clock() : QDateTime::currentDateTime();
}
