/*
 * Builds a ProfileStore from demo start options and checks its sample profiles, its flags and the
 * results of its operations. The options come either from readCommandLine, which covers argument
 * parsing as well, or directly from demoOptions. The disk side is checked by pointing Paths at a
 * temporary home and listing what lies under it after the store has been used. That home is
 * emptied before each case, so a listing shows only what the current case wrote.
 */
#include "cli/command_line.h"
#include "core/paths.h"
#include "core/preference_store.h"
#include "core/preferences.h"
#include "store/profile_store.h"
#include "demo_options.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

// Demo mode fills the store with sample data and never touches the disk.
class TestStoreDemo : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;

    // Walks the home recursively and returns folders as well as files, hidden ones included, so
    // even an empty folder created by the store makes a comparison fail.
    QStringList filesUnderHome() const
    {
        QStringList files;
        QDirIterator it(m_home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        return files;
    }

private slots:
    // Qt Test runs this before each test function and again before each data row. Without the
    // wipe, a file left by one row would break the empty listing expected by the next.
    void init()
    {
        QDir(m_home.path()).removeRecursively();
        QDir().mkpath(m_home.path());
        Paths::overrideRealHomeForTesting(m_home.path());
    }

    // "Work" is the expected selection whenever no usable name is given: no select argument, a
    // name missing after it, or one differing in case, as "acme" does from "Acme".
    void appliesArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("sheet");
        QTest::newRow("plain") << QStringList{"-demo"} << "Work" << false << false << false;
        QTest::newRow("bar") << QStringList{"-demo", "-demo-bar"} << "Work" << true << false << false;
        QTest::newRow("horizontal alone shows the bar") << QStringList{"-demo", "-demo-bar-horizontal"} << "Work" << true << true << false;
        QTest::newRow("select Acme") << QStringList{"-demo", "-demo-select", "Acme"} << "Acme" << false << false << false;
        QTest::newRow("select is exact") << QStringList{"-demo", "-demo-select", "acme"} << "Work" << false << false << false;
        QTest::newRow("only the first select counts") << QStringList{"-demo", "-demo-select", "Team", "-demo-select", "Acme"} << "Team" << false << false << false;
        QTest::newRow("select without a name") << QStringList{"-demo", "-demo-select"} << "Work" << false << false << false;
        QTest::newRow("new sheet") << QStringList{"-demo", "-demo-new"} << "Work" << false << false << true;
    }

    void appliesArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, selected);
        QFETCH(bool, bar);
        QFETCH(bool, horizontal);
        QFETCH(bool, sheet);
        // The list starts with a program name, as a real argument vector does, so the row's
        // arguments begin at index 1.
        ProfileStore store(readCommandLine(QStringList{QStringLiteral("tandrel-app")} + arguments).options);
        QVERIFY(store.demo());
        QVERIFY(!store.hasTimers());
        QCOMPARE(store.selectedProfile()->name, selected);
        QCOMPARE(store.floatingBar(), bar);
        QCOMPARE(store.floatingBarHorizontal(), horizontal);
        QCOMPARE(store.showNewProfile(), sheet);
        QCOMPARE(store.demoPrefill(), sheet ? QStringLiteral("Client") : QString());

        QStringList names;
        for (const Profile &p : store.profiles())
            names.append(p.name);
        // The checks below address the sample profiles by position, so reordering or resizing the
        // sample data means changing these indexes too.
        QCOMPARE(names.size(), 5);
        QCOMPARE(names.at(0), QStringLiteral("Work"));
        QCOMPARE(store.profiles().at(1).origin, ProfileOrigin::system);
        QCOMPARE(store.profiles().at(1).home, m_home.path());
        QCOMPARE(store.sessionCount(store.profiles().at(0)), 2);
        QCOMPARE(store.sessionCount(store.profiles().at(2)), 1);
        QVERIFY(store.desktopOpen().contains(store.profiles().at(1).id));
        QVERIFY(!store.auth().value(store.profiles().at(4).id).loggedIn);
        QVERIFY(store.desktopInstalled());
        QCOMPARE(filesUnderHome(), QStringList());
    }

    void demoBarArgumentsNeedDemo()
    {
        // Without "-demo" the other demo arguments have no effect: the bar stays off and an empty
        // home gives one profile instead of the five samples.
        ProfileStore store(readCommandLine({QStringLiteral("tandrel-app"), QStringLiteral("-demo-bar"), QStringLiteral("-demo-select"), QStringLiteral("Acme")}).options,
                           ProfileStore::Mode::headless);
        QVERIFY(!store.demo());
        QVERIFY(!store.floatingBar());
        QCOMPARE(store.profiles().size(), 1);
    }

    void operationsStayInMemory()
    {
        // Writes a real value first so that a preferences file exists to compare against. This has
        // to precede keepChangesInMemory, after which changes no longer reach the file.
        Preferences::open()->setValue(QStringLiteral("floatingBar"), false);
        // As a demo run's setup does before anything reads a preference.
        PreferenceStore::keepChangesInMemory();
        const QStringList before = filesUnderHome();
        QFile prefs(Preferences::filePath());
        QVERIFY(prefs.open(QIODevice::ReadOnly));
        // The bytes are kept as well as the listing, since a rewritten file would leave the list
        // of paths unchanged.
        const QByteArray prefsBefore = prefs.readAll();
        prefs.close();

        StartOptions options = demoOptions();
        options.demo.bar = true;
        ProfileStore store(options);
        auto created = store.create({QStringLiteral("Client"), ProfileColor::pink, true, true});
        QVERIFY(created.isFinished());
        created.waitForFinished();
        QCOMPARE(store.profiles().size(), 6);
        const Profile client = store.profiles().last();
        QCOMPARE(client.origin, ProfileOrigin::tandrel);
        QCOMPARE(client.home, ProfileHome::path(QStringLiteral("Client")));
        QCOMPARE(store.selection(), client.id);

        // Opening stamps the profile as a real run does, and starts nothing.
        const Profile work = store.profiles().first();
        // The spy is attached before either open call so that neither signal can be missed;
        // argument 1 of openFinished carries success.
        QSignalSpy finished(&store, &ProfileStore::openFinished);
        store.open(work, AntigravityDesktop::Kind::app);
        QVERIFY(store.profiles().first().lastLaunched);
        store.openAgy(work);
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(finished.at(0).at(1).toBool(), true);
        QCOMPARE(finished.at(1).at(1).toBool(), true);
        QVERIFY(!store.hasTimers());

        // In demo mode signing out leaves the sample account logged in, and the two refreshes
        // after it don't change that.
        store.signOut(work);
        store.refreshRunning();
        store.refreshAuth();
        QVERIFY(store.auth().value(work.id).loggedIn);

        // The removed profile is the selected one, so the selection has to move, here back to the
        // first profile, while the count drops from 6 to 5.
        store.remove(client, true);
        QCOMPARE(store.profiles().size(), 5);
        QCOMPARE(store.selection(), work.id);
        store.setFloatingBar(true);
        store.setFloatingBarHorizontal(true);
        Profile hidden = store.profiles().at(2);
        hidden.barHidden = true;
        store.update(hidden);
        QCOMPARE(store.profiles().at(2).barHidden, std::optional<bool>(true));

        QCOMPARE(filesUnderHome(), before);
        QVERIFY(prefs.open(QIODevice::ReadOnly));
        QCOMPARE(prefs.readAll(), prefsBefore);
    }

    void refusesBadNamesInDemoToo()
    {
        ProfileStore store(demoOptions());
        // "work" clashes with the sample "Work", so duplicate names are found regardless of case,
        // unlike the exact match used by "-demo-select".
        auto created = store.create({QStringLiteral("work"), ProfileColor::pink, true, true});
        QVERIFY(created.isFinished());
        // The future is already finished, but the error only surfaces here: waitForFinished
        // rethrows the stored exception. If nothing is thrown, QFAIL ends the test.
        try {
            created.waitForFinished();
            QFAIL("a duplicate name was accepted");
        } catch (const ProfileError &error) {
            QCOMPARE(error.description(), QStringLiteral("You already have a profile called work."));
        }
        QCOMPARE(store.profiles().size(), 5);
    }
};

QTEST_GUILESS_MAIN(TestStoreDemo)
#include "test_store_demo.moc"
