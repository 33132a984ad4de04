#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <array>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// What the store tells the daily check about itself. Only counts, flags and the
// terminal's raw value: nothing that could name a person, a profile or a folder.
struct UsageFacts {
    int profiles = 0;
    bool floatingBar = false;
    QString terminal;
};

// Anonymous usage counts, kept in the preferences under "telemetry." and sent at most
// once a day. Lives on the main thread; only the HTTP exchange itself waits elsewhere.
class Telemetry : public QObject {
    Q_OBJECT
public:
    // The order is the order in which counters are read and reset.
    enum class Event {
        desktopOpens,
        ideOpens,
        agyOpens,
        floatingBarClicks,
        menuBarClicks,
        openErrors,
        profilesCreated,
        profilesDeleted,
        starShown,
        starStarred,
        starOpenedGithub,
        starDismissed
    };
    Q_ENUM(Event)
    static constexpr int eventCount = 12;
    static const std::array<Event, eventCount> &allEvents();

    // The app uses shared(); tests may make instances of their own.
    explicit Telemetry(QObject *parent = nullptr);

    static Telemetry &shared(); // main thread only
    static bool enabled();
    static QString eventName(Event event);

    // Off for a whole run (a demo): nothing is counted or sent.
    void setActive(bool active);
    void count(Event event, int by = 1);
    void tick(const UsageFacts &facts); // the store passes a snapshot of itself
    void reset();
    QString installID();
    bool isSending() const;

    void setServerForTesting(const QUrl &base);
    // An empty function goes back to the real clock.
    void setClockForTesting(std::function<QDateTime()> clock);

signals:
    // success: the server took the report (status 204).
    void sendFinished(bool success);

private:
    bool m_active = true;
    QDateTime now() const;
    void send(const UsageFacts &facts, int activeDays, const QString &today);
    void finish(QNetworkReply *reply, const std::array<qint64, eventCount> &snapshot, const QString &today);

    QUrl server;
    std::function<QDateTime()> clock;
    QNetworkAccessManager *network = nullptr;
    bool sending = false;
};
