#include "core/paths.h"
#include "core/preference_store.h"
#include "private_session_bus.h"
#include "store/profile_store.h"
#include "store_test_seam.h"
#include "ui/desktop/wrong_account_notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QTemporaryDir>
#include <QtTest>

// A notification server as small as the freedesktop interface allows: it keeps what it is sent.
class TestNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notice {
        QString app;
        QString summary;
        QString body;
    };
    QList<Notice> received;

public slots:
    uint Notify(const QString &app, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &, int)
    {
        received.append({app, summary, body});
        return uint(received.size());
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("Tandrel tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("test-notifications");
    }
};

// One desktop notification per agy session on the wrong account, on a private session bus
// with a test notification server; none with the switch off, none where no server runs.
class TestWrongAccountNotifier : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    PrivateSessionBus m_session;
    std::optional<QDBusConnection> m_app;    // the app's side of the bus
    std::optional<QDBusConnection> m_server; // the server's side
    TestNotificationServer m_notifications;

    // Whatever the app sent before this returns has reached the server: the bus keeps one
    // connection's messages in order, so a call answered after them comes back after them.
    bool drained()
    {
        QDBusMessage ping = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        QDBusPendingCallWatcher watcher(m_app->asyncCall(ping));
        if (!QTest::qWaitFor([&] { return watcher.isFinished(); }, 10000))
            return false;
        // The server's own connection may still hold a message the bus passed on: let it dispatch.
        QDBusMessage serverPing = QDBusMessage::createMethodCall(m_server->baseService(), QStringLiteral("/"),
                                                                 QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        QDBusPendingCallWatcher back(m_app->asyncCall(serverPing));
        return QTest::qWaitFor([&] { return back.isFinished(); }, 10000);
    }

    static SessionScan::Session session(qint64 pid, const QString &folder)
    {
        SessionScan::Session s;
        s.pid = pid;
        s.folder = folder;
        s.startTicks = quint64(pid) * 7;
        s.since = QDateTime::fromSecsSinceEpoch(1'800'000'000 + pid, Qt::UTC);
        return s;
    }

    // The demo's profiles: Work has ~/src/northwind pinned; Personal is Main.
    static void runAsPersonal(ProfileStore &store, const QList<SessionScan::Session> &sessions)
    {
        const Profile personal = *store.profileNamed(QStringLiteral("Personal"));
        SessionScan::Scan scan;
        scan.counts.insert(Paths::standardizedPath(personal.home), int(sessions.size()));
        scan.sessions.insert(Paths::standardizedPath(personal.home), sessions);
        StoreTestSeam(store).setRunning(scan, {}, {});
    }
    static StartOptions demo()
    {
        StartOptions options;
        options.demo.on = true;
        return options;
    }

private slots:
    void initTestCase()
    {
        const QStringList missing = PrivateSessionBus::missingPrograms();
        if (missing.contains(QStringLiteral("/usr/bin/dbus-daemon")))
            QSKIP("dbus-daemon is not installed");
        QVERIFY(m_folder.isValid());
        Paths::overrideRealHomeForTesting(m_folder.path());
        PreferenceStore::keepChangesInMemory();
        const QString failure = m_session.start(m_folder.path(), m_folder.path(), /*keyring=*/false);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        m_app = QDBusConnection::connectToBus(m_session.address(), QStringLiteral("app"));
        m_server = QDBusConnection::connectToBus(m_session.address(), QStringLiteral("server"));
        QVERIFY(m_app->isConnected() && m_server->isConnected());
        QVERIFY(m_server->registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_notifications,
                                         QDBusConnection::ExportAllSlots));
    }

    void init()
    {
        m_notifications.received.clear();
        QVERIFY(m_server->registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    void oncePerSessionOnTheWrongAccount()
    {
        ProfileStore store(demo());
        WrongAccountNotifier notifier(store, *m_app);
        const QString home = Paths::realHome();
        const SessionScan::Session wrong = session(4101, home + QStringLiteral("/src/northwind/web"));
        const SessionScan::Session elsewhere = session(4102, home + QStringLiteral("/src/own"));

        runAsPersonal(store, {elsewhere});
        QVERIFY(drained());
        QCOMPARE(m_notifications.received.size(), 0);

        runAsPersonal(store, {elsewhere, wrong});
        QTRY_COMPARE(m_notifications.received.size(), 1);
        const TestNotificationServer::Notice notice = m_notifications.received.first();
        QCOMPARE(notice.app, QStringLiteral("Tandrel"));
        QCOMPARE(notice.summary, QStringLiteral("agy in a folder pinned to Work"));
        QVERIFY2(notice.body.contains(QStringLiteral("~/src/northwind/web")) && notice.body.contains(QStringLiteral("Personal")),
                 qPrintable(notice.body));

        // Scans that find it still there, or another change beside it, say nothing again.
        runAsPersonal(store, {wrong});
        runAsPersonal(store, {wrong, elsewhere});
        StoreTestSeam(store).setDesktopOpen({});
        QVERIFY(drained());
        QCOMPARE(m_notifications.received.size(), 1);

        // A second session there is a second notice; a pin that no longer covers them ends both,
        // and one made again counts as new.
        runAsPersonal(store, {wrong, session(4103, home + QStringLiteral("/src/northwind/api"))});
        QTRY_COMPARE(m_notifications.received.size(), 2);
        const QList<PinsFile::Pin> pins = store.pins();
        StoreTestSeam(store).setPins({});
        QVERIFY(store.state(store.profileNamed(QStringLiteral("Personal"))->id).pinMismatches.isEmpty());
        StoreTestSeam(store).setPins(pins);
        QTRY_COMPARE(m_notifications.received.size(), 4);
    }

    void noneWhileSwitchedOff()
    {
        ProfileStore store(demo());
        store.setWrongAccountNotifications(false);
        WrongAccountNotifier notifier(store, *m_app);
        const QString home = Paths::realHome();
        runAsPersonal(store, {session(4201, home + QStringLiteral("/src/northwind/web"))});
        QVERIFY(!store.state(store.profileNamed(QStringLiteral("Personal"))->id).pinMismatches.isEmpty());
        QVERIFY(drained());
        QCOMPARE(m_notifications.received.size(), 0);

        // Switched on again: only sessions found from then on.
        store.setWrongAccountNotifications(true);
        runAsPersonal(store, {session(4201, home + QStringLiteral("/src/northwind/web")),
                              session(4202, home + QStringLiteral("/src/invoices"))});
        QTRY_COMPARE(m_notifications.received.size(), 1);
        QVERIFY(m_notifications.received.first().body.contains(QStringLiteral("~/src/invoices")));
        QVERIFY(drained());
        QCOMPARE(m_notifications.received.size(), 1);
        store.setWrongAccountNotifications(true);
    }

    // Without a server nothing is started to show it, and the app carries on.
    void noneWithoutAServer()
    {
        QVERIFY(m_server->unregisterService(QStringLiteral("org.freedesktop.Notifications")));
        QTRY_VERIFY(!m_app->interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")));
        ProfileStore store(demo());
        WrongAccountNotifier notifier(store, *m_app);
        runAsPersonal(store, {session(4301, Paths::realHome() + QStringLiteral("/src/northwind/web"))});
        QVERIFY(drained());
        QCOMPARE(m_notifications.received.size(), 0);
        QVERIFY(!m_app->interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")));
    }
};

QTEST_GUILESS_MAIN(TestWrongAccountNotifier)
#include "test_wrong_account_notifier.moc"
