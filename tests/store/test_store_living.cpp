#include "core/paths.h"
#include "core/preferences.h"
#include "store/profile_store.h"
#include "core/profiles_file.h"
#include "homes/login_shell.h"
#include "homes/profile_home.h"
#include "platform/process_table.h"
#include "platform/startup_environment.h"
#include "store_test_seam.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The store with its timers running, against real files, the real setup script and real
// processes: a fake terminal window and a fake agy stand in for what cannot run here.
class TestStoreLiving : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_home;

    static QString fixture(const QString &path)
    {
        return qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QLatin1Char('/') + path;
    }

    static StoreTiming fastTiming()
    {
        StoreTiming timing;
        timing.fast = 100;
        timing.slow = 60000;
        timing.soon = 50;
        timing.afterLaunch = 50;
        timing.signInPoll = 100;
        timing.signInPolls = 200;
        return timing;
    }

    // The real parts, with the delays of a test.
    static StoreParts fastParts(const StoreTiming &timing = fastTiming())
    {
        StoreParts parts = StoreParts::pick({});
        parts.timing = timing;
        return parts;
    }

    static QList<pid_t> agyProcessesOf(const QString &home)
    {
        const QString agy = QFileInfo(fixture(QStringLiteral("agy/agy"))).canonicalFilePath();
        QList<pid_t> found;
        for (pid_t pid : ProcessTable::allPids())
            if (ProcessTable::executable(pid) == agy && ProcessTable::environment(pid).contains(QStringLiteral("HOME=") + home))
                found.append(pid);
        return found;
    }

    static int watchCount(const ProfileStore &store)
    {
        return int(store.findChildren<QTimer *>().size());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        const QString root = QFileInfo(m_root.path()).canonicalFilePath();
        m_home = root + QStringLiteral("/home");
        const QString bin = root + QStringLiteral("/bin");
        const QString runtime = root + QStringLiteral("/runtime");
        for (const QString &folder : {m_home, bin, runtime})
            QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        Paths::overrideRealHomeForTesting(m_home);
        ProfileHome::overrideScriptPathForTesting(qEnvironmentVariable("TANDREL_BIN_DIR") + QStringLiteral("/tandrel"));
        // The shortcut goes to ~/.zshrc whatever the account's own login shell is.
        LoginShell::overrideForTesting(QStringLiteral("/bin/zsh"));

        // The terminal window's login shell finds the fake agy first on its PATH.
        QVERIFY(QFile::copy(fixture(QStringLiteral("fake-terminal/fake-terminal")), bin + QStringLiteral("/x-terminal-emulator")));
        // The terminal's shell runs in the user's own home, where the tandrel script finds the profiles.
        qputenv("HOME", m_home.toUtf8());
        qputenv("PATH", (bin + QStringLiteral(":/usr/bin:/bin")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        qputenv("FAKE_TERMINAL_SCREEN", (root + QStringLiteral("/screen")).toUtf8());
        StartupEnvironment::overrideForTesting(QProcessEnvironment::systemEnvironment()); // as if started so
    }

    void init()
    {
        // Every case starts from an empty home.
        QDir(m_home).removeRecursively();
        QVERIFY(QDir().mkpath(m_home));
        const QByteArray path = "PATH='" + QFileInfo(fixture(QStringLiteral("agy/agy"))).absolutePath().toUtf8() + "':\"$PATH\"; export PATH\n";
        for (const char *name : {"/.profile", "/.bash_profile", "/.zprofile"}) {
            QFile file(m_home + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(path);
        }
    }

    void profileLifeEndToEnd()
    {
        ProfileStore store({}, fastParts());
        QVERIFY(store.hasTimers());
        const Profile main = store.profiles().first();
        QTRY_VERIFY(store.auth().contains(main.id));

        // Created through the real script.
        auto created = store.create({QStringLiteral("work"), ProfileColor::teal, false, true});
        QTRY_VERIFY_WITH_TIMEOUT(created.isFinished(), 30000);
        created.waitForFinished();
        const Profile work = store.profiles().last();
        QCOMPARE(work.name, QStringLiteral("work"));
        QCOMPARE(work.origin, ProfileOrigin::tandrel);
        QCOMPARE(work.home, ProfileHome::path(QStringLiteral("work")));
        QCOMPARE(store.selection(), work.id);
        QVERIFY(QFile::exists(work.home + QStringLiteral("/.tandrel-profile-name")));
        QCOMPARE(ProfilesFile::read(Paths::profilesFilePath()).profiles, store.profiles());
        QTRY_VERIFY(store.auth().contains(work.id));
        QCOMPARE(store.auth().value(work.id).loggedIn, false);

        // agy in the terminal: the session is counted, then the sign-in it writes shows up.
        qputenv("AGY_FAKE_TOKEN", R"({"token":"t","id_token_email":"dev@example.com","tier_display_name":"Google AI Pro"})");
        qputenv("AGY_FAKE_TOKEN_DELAY_MS", "1000");
        StartupEnvironment::overrideForTesting(QProcessEnvironment::systemEnvironment());
        store.setTerminal(QStringLiteral("terminal"));
        QSignalSpy opened(&store, &ProfileStore::openFinished);
        store.openAgy(work);
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 30000);
        QCOMPARE(opened.first().at(1).toBool(), true);
        QVERIFY(store.profiles().last().lastLaunched);
        QTRY_COMPARE_WITH_TIMEOUT(store.sessionCount(work), 1, 30000);
        QVERIFY(store.isActive(work));
        QTRY_VERIFY_WITH_TIMEOUT(store.auth().value(work.id).loggedIn, 30000);
        QCOMPARE(store.auth().value(work.id).email, std::optional<QString>(QStringLiteral("dev@example.com")));
        QCOMPARE(store.auth().value(work.id).plan, std::optional<QString>(QStringLiteral("Google AI Pro")));
        QVERIFY(store.error().isEmpty());

        // Signing out blanks the stored sign-in.
        store.signOut(work);
        QTRY_VERIFY_WITH_TIMEOUT(!store.auth().value(work.id).loggedIn, 30000);

        for (pid_t pid : agyProcessesOf(work.home))
            ProcessTable::terminate(pid);
        QTRY_COMPARE_WITH_TIMEOUT(store.sessionCount(work), 0, 30000);

        // Removed with the Trash: folder in the user's trash, shortcuts gone, home forgotten.
        QFile zshrc(m_home + QStringLiteral("/.zshrc"));
        QVERIFY(zshrc.open(QIODevice::ReadOnly));
        QVERIFY(zshrc.readAll().contains("agy-work"));
        zshrc.close();
        store.remove(work, true);
        QVERIFY(store.error().isEmpty());
        QVERIFY(!QFile::exists(work.home));
        QVERIFY(QFile::exists(m_home + QStringLiteral("/.local/share/Trash/files/work/.tandrel-profile-name")));
        QVERIFY(zshrc.open(QIODevice::ReadOnly));
        QVERIFY(!zshrc.readAll().contains("agy-work"));
        QVERIFY(Preferences::open()->value(QStringLiteral("forgottenHomes")).toStringList().contains(work.home));
        QCOMPARE(ProfilesFile::read(Paths::profilesFilePath()).profiles, QList<Profile>{store.profiles()});
        QCOMPARE(store.profiles().size(), 1);
        QCOMPARE(store.selection(), main.id);
    }

    // Homes made or removed beside the app (the script, a file manager) reach the list
    // without a manual refresh, also when the profiles root itself is made after start-up.
    // The app's own creation is not shown as a found folder on the way.
    void profilesRootIsFollowed()
    {
        // A short settle reads the root in the middle of a creation.
        StoreTiming timing = fastTiming();
        timing.rootSettle = 20;
        ProfileStore store({}, fastParts(timing));
        QVERIFY(!QFileInfo::exists(ProfileHome::profilesRoot()));
        const auto named = [&store](const QString &name) -> std::optional<Profile> {
            for (const Profile &p : store.profiles())
                if (p.name == name)
                    return p;
            return std::nullopt;
        };
        const QString script = qEnvironmentVariable("TANDREL_BIN_DIR") + QStringLiteral("/tandrel");
        for (const QString &name : {QStringLiteral("first"), QStringLiteral("second")}) {
            QCOMPARE(QProcess::execute(script, {QStringLiteral("create"), name, QStringLiteral("--no-alias")}), 0);
            QTRY_VERIFY_WITH_TIMEOUT(named(name).has_value(), 10000);
            QCOMPARE(named(name)->origin, ProfileOrigin::found);
        }

        QVERIFY(QDir(ProfileHome::path(QStringLiteral("first"))).removeRecursively());
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("first")).has_value(), 10000);
        QVERIFY(named(QStringLiteral("second")).has_value());

        bool shownAsFound = false;
        connect(&store, &ProfileStore::profilesChanged, this, [&] {
            if (const auto own = named(QStringLiteral("own")); own && own->origin != ProfileOrigin::tandrel)
                shownAsFound = true;
        });
        auto created = store.create({QStringLiteral("own"), ProfileColor::sun, false, false});
        QTRY_VERIFY_WITH_TIMEOUT(created.isFinished(), 30000);
        QTest::qWait(200);
        QVERIFY(!shownAsFound);
        QCOMPARE(named(QStringLiteral("own"))->origin, ProfileOrigin::tandrel);
        QCOMPARE(ProfilesFile::read(Paths::profilesFilePath()).profiles, store.profiles());
    }

    // A profile removed in the app and made again with the script is back in the list (as a
    // found folder) without a restart; one put back from the trash stays forgotten.
    void removedThenMadeAgainBesideTheApp_data()
    {
        QTest::addColumn<bool>("byScript");
        QTest::newRow("made again by the script") << true;
        QTest::newRow("put back from the trash") << false;
    }
    void removedThenMadeAgainBesideTheApp()
    {
        QFETCH(bool, byScript);
        ProfileStore store({}, fastParts());
        const auto named = [&store](const QString &name) {
            return std::any_of(store.profiles().cbegin(), store.profiles().cend(), [&](const Profile &p) { return p.name == name; });
        };
        auto created = store.create({QStringLiteral("again"), ProfileColor::sun, false, false});
        QTRY_VERIFY_WITH_TIMEOUT(created.isFinished(), 30000);
        const Profile again = store.profiles().last();
        store.remove(again, true);
        QVERIFY(!QFile::exists(again.home));
        QVERIFY(!named(QStringLiteral("again")));

        if (byScript) {
            const QString script = qEnvironmentVariable("TANDREL_BIN_DIR") + QStringLiteral("/tandrel");
            QCOMPARE(QProcess::execute(script, {QStringLiteral("create"), QStringLiteral("again"), QStringLiteral("--no-alias")}), 0);
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("again")), 10000);
            QCOMPARE(store.profiles().last().origin, ProfileOrigin::found);
        } else {
            QVERIFY(QDir().rename(m_home + QStringLiteral("/.local/share/Trash/files/again"), again.home));
            store.refresh();
            QVERIFY(!named(QStringLiteral("again")));
        }
        // Another start reads the same.
        ProfileStore later({}, ProfileStore::Mode::headless);
        QCOMPARE(std::any_of(later.profiles().cbegin(), later.profiles().cend(),
                             [](const Profile &p) { return p.name == QStringLiteral("again"); }),
                 byScript);
        QDir(again.home).removeRecursively();
        QDir(m_home + QStringLiteral("/.local/share/Trash")).removeRecursively();
    }

    void removedWithoutTrashStaysForgottenUntilCreatedAgain()
    {
        ProfileStore store({}, fastParts());
        auto created = store.create({QStringLiteral("keep"), ProfileColor::sun, false, false});
        QTRY_VERIFY_WITH_TIMEOUT(created.isFinished(), 30000);
        const Profile keep = store.profiles().last();
        store.remove(keep, false);
        QVERIFY(QFile::exists(keep.home + QStringLiteral("/.tandrel-profile-name")));
        store.refresh();
        QCOMPARE(store.profiles().size(), 1);

        // An entry in another spelling of the same folder keeps it forgotten too.
        QStringList forgotten = Preferences::open()->value(QStringLiteral("forgottenHomes")).toStringList();
        forgotten << QStringLiteral("~/.tandrel/./keep/") << QStringLiteral("/elsewhere");
        Preferences::open()->setValue(QStringLiteral("forgottenHomes"), forgotten);

        // The script repairs the existing home, and the home is adoptable again.
        auto again = store.create({QStringLiteral("keep"), ProfileColor::sun, false, false});
        QTRY_VERIFY_WITH_TIMEOUT(again.isFinished(), 30000);
        again.waitForFinished();
        QCOMPARE(Preferences::open()->value(QStringLiteral("forgottenHomes")).toStringList(),
                 QStringList{QStringLiteral("/elsewhere")});
        store.remove(store.profiles().last(), true);
    }

    void failuresReachTheCaller()
    {
        ProfileStore store({}, fastParts());
        QVERIFY(QDir().mkpath(ProfileHome::path(QStringLiteral("taken"))));
        auto clash = store.create({QStringLiteral("taken"), ProfileColor::sun, false, false});
        QTRY_VERIFY_WITH_TIMEOUT(clash.isFinished(), 30000);
        try {
            clash.waitForFinished();
            QFAIL("a folder that is not a profile was taken over");
        } catch (const ProfileError &error) {
            QVERIFY2(error.description().endsWith(QStringLiteral(" already exists and isn't a Tandrel profile. Pick another name.")),
                     qPrintable(error.description()));
        }
        QCOMPARE(store.profiles().size(), 1);

        // A terminal that is not installed: counted, shown, no follow-up.
        Profile ghost = store.profiles().first();
        store.setTerminal(QStringLiteral("iterm"));
        QSignalSpy opened(&store, &ProfileStore::openFinished);
        store.openAgy(ghost);
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 30000);
        QCOMPARE(opened.first().at(1).toBool(), false);
        QVERIFY(store.error().contains(QStringLiteral("isn't installed")));
        store.setError({});

        // A profile whose home lost its marker cannot be prepared.
        Profile missing = ghost;
        missing.id = QUuid::createUuid();
        missing.origin = ProfileOrigin::tandrel;
        missing.home = ProfileHome::path(QStringLiteral("nowhere"));
        store.setTerminal(QStringLiteral("terminal"));
        store.openAgy(missing);
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 2, 30000);
        QCOMPARE(opened.at(1).at(1).toBool(), false);
        QVERIFY2(store.error().contains(QStringLiteral("nowhere")), qPrintable(store.error()));
    }

    void equalScansDoNotNotify()
    {
        ProfileStore store({}, fastParts());
        QTRY_VERIFY(store.auth().contains(store.profiles().first().id));
        QSignalSpy desktop(&store, &ProfileStore::desktopOpenChanged);
        QSignalSpy ide(&store, &ProfileStore::ideOpenChanged);
        QSignalSpy installed(&store, &ProfileStore::desktopInstalledChanged);
        QSignalSpy auth(&store, &ProfileStore::authChanged);
        QSignalSpy runningScans(&store, &ProfileStore::runningScanApplied);
        QSignalSpy authScans(&store, &ProfileStore::authScanApplied);
        // Several scans land with nothing changing for this store's one profile. (Sessions
        // are left out: they count every home on the machine, and other tests run agy.)
        // One after the other: of scans that overlap, one ending after a newer one is dropped.
        for (int i = 1; i <= 5; ++i) {
            store.refreshRunning();
            store.refreshAuth();
            QTRY_VERIFY(runningScans.count() >= i);
            QTRY_VERIFY(authScans.count() >= i);
        }
        QCOMPARE(desktop.count(), 0);
        QCOMPARE(ide.count(), 0);
        QCOMPARE(installed.count(), 0);
        QCOMPARE(auth.count(), 0);
    }

    void signInWatchEndsAfterItsPolls()
    {
        StoreTiming timing = fastTiming();
        timing.signInPoll = 10;
        timing.signInPolls = 3;
        ProfileStore store({}, fastParts(timing));
        const int timers = watchCount(store);
        Profile main = store.profiles().first();
        store.waitForSignIn(main);
        QCOMPARE(watchCount(store), timers + 1);
        for (QTimer *timer : store.findChildren<QTimer *>())
            if (timer->interval() == timing.signInPoll)
                QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        QTRY_COMPARE(watchCount(store), timers);

        // Already signed in: nothing to watch.
        QHash<QUuid, AgyAuth> auth;
        auth.insert(main.id, AgyAuth{true, std::nullopt, std::nullopt});
        StoreTestSeam(store).setAuth(auth);
        store.waitForSignIn(main);
        QCOMPARE(watchCount(store), timers);
    }

    void updateStoresAndClearsBarHidden()
    {
        ProfileStore store({}, fastParts());
        Profile main = store.profiles().first();
        main.barHidden = true;
        main.color = ProfileColor::ink;
        store.update(main);
        QVERIFY(ProfilesFile::encodeProfiles(store.profiles()).contains("\"barHidden\" : true"));
        QCOMPARE(ProfilesFile::read(Paths::profilesFilePath()).profiles.first().color, ProfileColor::ink);
        main.barHidden.reset();
        store.update(main);
        QFile file(Paths::profilesFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("barHidden"));

        Profile stranger = main;
        stranger.id = QUuid::createUuid();
        store.update(stranger);
        QCOMPARE(store.profiles().size(), 1);

        // The main profile is never removed or signed out.
        store.remove(main, true);
        store.signOut(main);
        QCOMPARE(store.profiles().size(), 1);
        QVERIFY(QFileInfo::exists(m_home));
    }
};

QTEST_GUILESS_MAIN(TestStoreLiving)
#include "test_store_living.moc"
