/*
 * Flips the login switch through LoginEntry and checks the outcome as a file in the autostart
 * folder. Before a test, a new home and a headless store are set up and the store is published as
 * the singleton; afterwards the singleton is cleared before the store goes.
 */
#include "demo_options.h"
#include "core/paths.h"
#include "store/profile_store.h"
#include "platform/autostart.h"
#include "platform/desktop_entries.h"
#include "ui/common/store_singleton.h"
#include "ui/settings/login_entry.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The settings switch against a real autostart folder in a temporary home.
class TestLoginEntry : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<ProfileStore> store; // writes the entry for the switch

private slots:
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        Paths::overrideRealHomeForTesting(home->path());
        // With the variable unset, the configuration folder is .config under the temporary home,
        // which is where failedWriteKeepsTheSwitch puts its blocker.
        qunsetenv("XDG_CONFIG_HOME");
        store = std::make_unique<ProfileStore>(StartOptions{}, ProfileStore::Mode::headless);
        StoreSingleton::setInstance(store.get());
    }
    void cleanup()
    {
        StoreSingleton::setInstance(nullptr);
        store.reset();
    }

    void switchWritesAndRemovesTheEntry()
    {
        LoginEntry entry;
        QVERIFY(!entry.openAtLogin());
        entry.setOpenAtLogin(true);
        QVERIFY(entry.openAtLogin());
        QFile file(Autostart::entryPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Read as a launcher reads it: a path with spaces comes quoted.
        const std::optional<DesktopEntries::Entry> written = DesktopEntries::parseEntry(file.readAll());
        QVERIFY(written);
        QCOMPARE(DesktopEntries::programOfExec(written->exec), QCoreApplication::applicationFilePath());
        QVERIFY(written->exec.endsWith(QStringLiteral(" --background")));
        QVERIFY(LoginEntry().openAtLogin()); // a new run reads it back
        entry.setOpenAtLogin(false);
        QVERIFY(!QFile::exists(Autostart::entryPath()));
    }

    void failedWriteKeepsTheSwitch()
    {
        QVERIFY(QDir().mkpath(home->path() + QStringLiteral("/.config")));
        // A plain file where the autostart folder belongs makes the write fail even for root, whom
        // permission bits would not stop.
        QFile blocker(home->path() + QStringLiteral("/.config/autostart"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LoginEntry entry;
        QSignalSpy changed(&entry, &LoginEntry::openAtLoginChanged);
        entry.setOpenAtLogin(true);
        QVERIFY(!entry.openAtLogin());
        QCOMPARE(changed.size(), 1); // views re-read it and move the switch back
    }

    void demoWritesNothing()
    {
        // This store takes the singleton's place for the test, so the switch acts on demo data
        // while the file check still looks in the temporary home.
        ProfileStore demo(demoOptions());
        StoreSingleton::setInstance(&demo);
        LoginEntry entry;
        entry.setOpenAtLogin(true);
        QVERIFY(entry.openAtLogin());
        StoreSingleton::setInstance(nullptr);
        QVERIFY(!QFile::exists(Autostart::entryPath()));
    }
};

// No window is needed, but an application object is: applicationFilePath() depends on it.
QTEST_GUILESS_MAIN(TestLoginEntry)
#include "test_login_entry.moc"
