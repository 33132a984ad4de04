#pragma once

#include "ui/common/qml_instance.h"
#include "ui/updates/appcast.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QNetworkAccessManager;
class QNetworkReply;
class QQmlEngine;

// Looks for a newer release in the update feed: once shortly after launch and once a day
// while the app runs when automatic checks are on, and whenever the user asks. It only
// tells: "Download" opens the release's page in the browser; installing is the package
// manager's job, so nothing is ever downloaded or run here.
class UpdateController : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Updates)
    QML_SINGLETON
    Q_PROPERTY(bool automatic READ automatic WRITE setAutomatic NOTIFY automaticChanged)
    Q_PROPERTY(bool configured READ configured CONSTANT)
    Q_PROPERTY(QString serverHost READ serverHost CONSTANT)
    Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool presenting READ presenting NOTIFY presentingChanged)
    Q_PROPERTY(QString availableVersion READ availableVersion NOTIFY statusChanged)
    Q_PROPERTY(QString notes READ notes NOTIFY statusChanged)
    Q_PROPERTY(QString message READ message NOTIFY statusChanged)

public:
    enum class Status {
        Idle,
        Checking,
        UpToDate,
        Available, // a newer release: availableVersion, notes
        Failed,    // message says why
        NotSetUp   // this build has no update feed
    };
    Q_ENUM(Status)

    struct Options {
        QUrl feed;
        QString currentVersion;
        bool scheduled = true;         // the launch-time and daily checks (not in a demo run)
        int timeout = 20000;           // whole exchange, milliseconds
        int launchDelay = 3000;        // the launch-time check
        int interval = 24 * 3600 * 1000; // the daily check
        qint64 maxFeedBytes = 1024 * 1024; // a feed is a few kB: more is not read
    };
    // Feed and version from the build settings.
    static Options defaultOptions();

    explicit UpdateController(const Options &options, QObject *parent = nullptr);
    ~UpdateController() override;

    // The app's one instance, for QML.
    static void setInstance(UpdateController *controller) { QmlInstance<UpdateController>::set(controller); }
    static UpdateController *create(QQmlEngine *, QJSEngine *) { return QmlInstance<UpdateController>::lend(); }

    // Once, at start-up: the launch-time check and the daily schedule.
    void start();

    bool automatic() const { return m_automatic; }
    void setAutomatic(bool on);
    bool configured() const { return !m_options.feed.isEmpty(); }
    QString serverHost() const { return m_options.feed.host(); }
    QString currentVersion() const { return m_options.currentVersion; }
    Status status() const { return m_status; }
    bool presenting() const { return m_presenting; }
    QString availableVersion() const { return m_release.version; }
    QString notes() const { return m_release.notes; }
    QString message() const { return m_message; }
    QUrl downloadPage() const;

    // The user's check: its progress and its result are shown, whatever they are.
    Q_INVOKABLE void checkNow();
    // Silent unless a newer release (not skipped by the user) is found.
    void checkInBackground();

    // Answers to the result.
    Q_INVOKABLE void download();
    Q_INVOKABLE void skipThisVersion();
    Q_INVOKABLE void dismiss(); // "Later", or closing the result

signals:
    void automaticChanged();
    void statusChanged();
    void presentingChanged();
    void checkFinished(); // any outcome, shown or not

private:
    void check(bool userInitiated);
    void finish(QNetworkReply *reply);
    static bool unpackedTooLarge(QNetworkReply *reply, int status);
    void take(QNetworkReply *reply);
    void setOutcome(Status status, const QString &message, const Appcast::Release &release = {});
    void setPresenting(bool on);
    QString skippedVersion() const;

    Options m_options;
    bool m_automatic = true;
    Status m_status = Status::Idle;
    bool m_presenting = false;
    bool m_userInitiated = false;
    bool m_timedOut = false;
    bool m_tooLarge = false;
    QByteArray m_body;
    QString m_message;
    Appcast::Release m_release;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    QTimer m_daily;
};
