#include "cli/status_command.h"
#include "core/pins_file.h"
#include "homes/profile_home.h"
#include "homes/temporary_home.h"
#include "status/fake_agy.h"
#include "store/profile_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

// The store's folder pins against the real setup script in a temporary home: the app reads
// the pins file and changes it only through the script, whose messages reach the user.
class TestStorePins : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporaryHome> home;

    // Stops the whole run when the profile is absent, since QVERIFY returns without a value and so
    // can't be used in a function that returns one.
    static Profile named(const ProfileStore &store, const QString &name)
    {
        const std::optional<Profile> profile = store.profileNamed(name);
        if (!profile)
            qFatal("no profile %s", qPrintable(name));
        return *profile;
    }
    // Keeps the order of the pins, so a comparison checks order as well as content.
    static QStringList foldersOf(const ProfileState &state)
    {
        QStringList folders;
        for (const ProfileState::PinnedFolder &pin : state.pins)
            folders.append(pin.folder);
        return folders;
    }
    QString folder(const QString &relative) const { return home->at(relative); }

    // One change through the script, waited for.
    static bool finished(ProfileStore &store, const std::function<void()> &change)
    {
        // wait() counts only signals that arrive after it starts, so this relies on the store
        // reporting the end later, from the event loop, and not within change().
        QSignalSpy done(&store, &ProfileStore::pinChangeFinished);
        change();
        // A timeout gives false just as a refusal does; a test that expects a refusal must check
        // the message as well.
        if (!done.wait(30000))
            return false;
        return done.first().at(1).toBool();
    }

private slots:
    void init()
    {
        home = std::make_unique<TemporaryHome>();
        // A failure here leaves init() early, and Qt Test then skips the test function.
        QVERIFY(home->isValid());
        ProfileHome::create(QStringLiteral("work"), false, false);
        ProfileHome::create(QStringLiteral("play"), false, false);
        // The first path also provides src/client, which the tests pin, with app as a folder below
        // that pin; src/own lies outside it.
        for (const char *path : {"src/client/app", "src/own"})
            home->makeFolder(QLatin1String(path));
    }
    void cleanup() { home.reset(); }

    // An agy session in a folder pinned to another profile (Main counts as another) is flagged
    // by the first scan that sees both, whichever came first, and no longer once the session
    // ends or the pin changes. --status --json names the pin's profile on that session only.
    void aSessionOnTheWrongAccountIsFlagged()
    {
        ProfileStore store({}, ProfileStore::Mode::headless);
        const Profile main = store.profiles().first();
        QVERIFY(main.isMain());
        const Profile work = named(store, QStringLiteral("work"));
        const Profile play = named(store, QStringLiteral("play"));
        FakeAgyProcesses agy;
        const auto startIn = [&](const Profile &as, const QString &where) {
            const QByteArray path = QFile::encodeName(where);
            return agy.start(FakeAgyProcesses::fixturePath(), {},
                             FakeAgyProcesses::environmentWith({QStringLiteral("HOME=") + as.home}), [path] {
                                 if (::chdir(path.constData()) != 0)
                                     ::_exit(127);
                             });
        };
        const auto scanned = [&store] {
            QSignalSpy applied(&store, &ProfileStore::runningScanApplied);
            store.refreshRunning();
            return applied.wait(10000);
        };
        const auto flagged = [&store](const Profile &profile) {
            QStringList found;
            for (const ProfileState::PinMismatch &mismatch : store.state(profile.id).pinMismatches)
                found.append(mismatch.session.folder + QStringLiteral(" -> ") + mismatch.pinnedToName);
            return found;
        };
        const QString app = folder(QStringLiteral("src/client/app"));

        // Started before any pin: nothing is wrong yet.
        const qint64 asMain = startIn(main, app);
        const qint64 asPlay = startIn(play, app);
        const qint64 asWork = startIn(work, app);
        QVERIFY(asMain && asPlay && asWork);
        QVERIFY(scanned());
        QCOMPARE(store.state(main.id).sessions, 1);
        QVERIFY(flagged(main).isEmpty() && flagged(play).isEmpty() && flagged(work).isEmpty());

        // A pin made beside the app (the command line): the next scan flags the others' sessions.
        ProfileHome::runScript({QStringLiteral("pin"), QStringLiteral("work"), folder(QStringLiteral("src/client"))});
        QVERIFY(scanned());
        const QStringList pinnedToWork{app + QStringLiteral(" -> work")};
        QCOMPARE(flagged(main), pinnedToWork);
        QCOMPARE(flagged(play), pinnedToWork);
        QVERIFY(flagged(work).isEmpty());

        const QJsonObject status = QJsonDocument::fromJson(StatusCommand::json(store)).object();
        QHash<qint64, QJsonObject> entries;
        for (const QJsonValue &profile : status.value(QStringLiteral("profiles")).toArray())
            for (const QJsonValue &session : profile.toObject().value(QStringLiteral("sessionsDetail")).toArray())
                entries.insert(session.toObject().value(QStringLiteral("pid")).toInteger(), session.toObject());
        QCOMPARE(entries.value(asMain).value(QStringLiteral("pinnedTo")).toString(), QStringLiteral("work"));
        QCOMPARE(entries.value(asPlay).value(QStringLiteral("pinnedTo")).toString(), QStringLiteral("work"));
        QVERIFY(entries.contains(asWork) && !entries.value(asWork).contains(QStringLiteral("pinnedTo")));

        // A nested pin of play's own: play is where it should be, Main is now in play's folder.
        QVERIFY(finished(store, [&] { store.pinFolder(play, app); }));
        QCOMPARE(flagged(main), QStringList{app + QStringLiteral(" -> play")});
        QVERIFY(flagged(play).isEmpty());
        QCOMPARE(flagged(work), QStringList{app + QStringLiteral(" -> play")});

        // The session ends: its flag goes with it.
        ::kill(pid_t(asMain), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(scanned() && store.state(main.id).sessions == 0, 10000);
        QVERIFY(flagged(main).isEmpty());

        // The pins go: nothing is flagged any more.
        QVERIFY(finished(store, [&] { store.unpinFolder(app); }));
        QCOMPARE(flagged(work), QStringList());
        QCOMPARE(flagged(play), pinnedToWork);
        QVERIFY(finished(store, [&] { store.unpinFolder(folder(QStringLiteral("src/client"))); }));
        QVERIFY(flagged(play).isEmpty() && flagged(work).isEmpty());
    }

    void pinsAndUnpinsThroughTheScript()
    {
        ProfileStore store({}, ProfileStore::Mode::headless);
        const Profile work = named(store, QStringLiteral("work"));
        QSignalSpy states(&store, &ProfileStore::statesChanged);

        QVERIFY(finished(store, [&] { store.pinFolder(work, folder(QStringLiteral("src/client"))); }));
        QCOMPARE(store.error(), QString());
        QCOMPARE(foldersOf(store.state(work.id)), QStringList{folder(QStringLiteral("src/client"))});
        // Looks the pin up in the file by the profile's id, so a store that changed only its own
        // state would fail here.
        QCOMPARE(PinsFile::foldersOf(PinsFile::read(), work.id), QStringList{folder(QStringLiteral("src/client"))});
        QVERIFY(!states.isEmpty());
        QVERIFY(foldersOf(store.state(named(store, QStringLiteral("play")).id)).isEmpty());

        // Unpinning names just the folder; the profile it was pinned to is not passed.
        QVERIFY(finished(store, [&] { store.unpinFolder(folder(QStringLiteral("src/client"))); }));
        QVERIFY(store.state(work.id).pins.isEmpty());
        QVERIFY(PinsFile::read().isEmpty());
    }

    // What the script refuses reaches the store's error as the script words it, and the pins
    // stay as they were.
    void refusalsShowTheScriptsMessage_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("pin a missing folder") << "pin" << "src/gone" << "There is no folder ~/src/gone.";
        QTest::newRow("unpin a folder without a pin") << "unpin" << "src/own" << "~/src/own isn't pinned. See: tandrel pins";
        QTest::newRow("unpin below a pin")
            << "unpin" << "src/client/app"
            << "~/src/client/app has no pin of its own; it follows ~/src/client, pinned to work. To unpin that: tandrel unpin ~/src/client";
    }
    void refusalsShowTheScriptsMessage()
    {
        QFETCH(QString, action);
        QFETCH(QString, target);
        QFETCH(QString, message);
        ProfileStore store({}, ProfileStore::Mode::headless);
        const Profile work = named(store, QStringLiteral("work"));
        // Puts one pin in place for every row: the row that unpins below a pin needs it, and the
        // last checks expect it unchanged.
        QVERIFY(finished(store, [&] { store.pinFolder(work, folder(QStringLiteral("src/client"))); }));
        const QList<PinsFile::Pin> before = PinsFile::read();

        const bool went = finished(store, [&] {
            if (action == QLatin1String("pin"))
                store.pinFolder(work, folder(target));
            else
                store.unpinFolder(folder(target));
        });

        QVERIFY(!went);
        // The exact text also rules out a timeout, which would have made went false too.
        QCOMPARE(store.error(), message);
        QCOMPARE(PinsFile::read(), before);
        QCOMPARE(foldersOf(store.state(work.id)), QStringList{folder(QStringLiteral("src/client"))});
    }

    // A pin whose folder went is kept and marked, as the script keeps it.
    void aGoneFolderIsMarked()
    {
        ProfileStore store({}, ProfileStore::Mode::headless);
        const Profile work = named(store, QStringLiteral("work"));
        QVERIFY(finished(store, [&] { store.pinFolder(work, folder(QStringLiteral("src/own"))); }));
        QCOMPARE(store.state(work.id).pins.first().gone, false);

        QVERIFY(QDir(folder(QStringLiteral("src/own"))).removeRecursively());
        // The checks follow at once without waiting, so scanNow() has to update the pins before it
        // returns.
        store.scanNow();
        QCOMPARE(store.state(work.id).pins.size(), 1);
        QCOMPARE(store.state(work.id).pins.first().gone, true);
    }

    // A folder whose name is not UTF-8 is there as long as its bytes are.
    void aFolderNotInUtf8IsThere()
    {
        const QByteArray bytes = QFile::encodeName(home->path()) + "/caf\xe9";
        QVERIFY(::mkdir(bytes.constData(), 0700) == 0);
        ProfileStore store({}, ProfileStore::Mode::headless);
        const Profile work = named(store, QStringLiteral("work"));
        PinsFile::Contents contents;
        contents.pins = {PinsFile::pin(work.id, bytes)};
        home->write(QStringLiteral(".local/share/Tandrel/pins"), PinsFile::encode(contents));
        store.scanNow();
        QCOMPARE(store.state(work.id).pins.size(), 1);
        QCOMPARE(store.state(work.id).pins.first().gone, false);

        QVERIFY(::rmdir(bytes.constData()) == 0);
        store.scanNow();
        QCOMPARE(store.state(work.id).pins.first().gone, true);
    }
};

QTEST_GUILESS_MAIN(TestStorePins)
#include "test_store_pins.moc"
