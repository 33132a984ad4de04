#include "core/paths.h"
#include "core/preferences.h"
#include "store/profile_store.h"
#include "core/profiles_file.h"
#include "store/background_task.h"
#include "store/system_scanner.h"
#include "store_test_seam.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <QtTest>

class TestProfileStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    QString home() const { return m_home.path(); }

    // The marker file is what lets the store adopt a folder it has no record of; a folder without
    // one stays out of the list. The checks in here end this helper, not the test that called it.
    void makeProfileFolder(const QString &name)
    {
        const QString folder = ProfileHome::path(name);
        QVERIFY(QDir().mkpath(folder));
        QFile marker(folder + QLatin1Char('/') + QLatin1String(ProfileHome::markerFileName));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write(name.toUtf8());
    }

    // Makes a record with a fresh random id and a fixed creation time in whole UTC seconds, so
    // that it can be compared for equality after a trip through the file.
    static Profile record(const QString &name, const QString &home, ProfileOrigin origin,
                          ProfileColor color = ProfileColor::coral)
    {
        Profile p;
        p.id = QUuid::createUuid();
        p.name = name;
        p.home = home;
        p.origin = origin;
        p.color = color;
        p.createdAt = QDateTime(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
        return p;
    }

    // Reads the file without going through a store, so it shows what was really saved. A failed
    // read gives an empty list, which no test here expects.
    QList<Profile> fileProfiles()
    {
        const auto result = ProfilesFile::read(Paths::profilesFilePath());
        if (result.status != ProfilesFile::ReadStatus::ok)
            return {};
        return result.profiles;
    }

    static QStringList names(const QList<Profile> &list)
    {
        QStringList out;
        for (const Profile &p : list)
            out.append(p.name);
        return out;
    }

private slots:
    // Qt Test calls this before a test function and before each of its data rows, but after the
    // data function. Folders a row needs therefore have to be made in the test itself; those made
    // in a data function would be wiped here.
    void init()
    {
        QVERIFY(m_home.isValid());
        QDir(home()).removeRecursively();
        QDir().mkpath(home());
        Paths::overrideRealHomeForTesting(home());
    }

    // With nothing on disk, constructing the store is enough to create the main profile, select it
    // and save it; no call to load() is needed.
    void firstLaunchMakesOneMainProfile()
    {
        ProfileStore store({}, ProfileStore::Mode::headless);
        QCOMPARE(store.profiles().size(), 1);
        const Profile main = store.profiles().first();
        QCOMPARE(main.name, QStringLiteral("Main"));
        QCOMPARE(main.origin, ProfileOrigin::system);
        QCOMPARE(main.color, ProfileColor::sky);
        QCOMPARE(main.home, home());
        QCOMPARE(store.selection(), main.id);
        QCOMPARE(fileProfiles(), store.profiles());
        QCOMPARE(Paths::profilesFilePath(), home() + QStringLiteral("/.local/share/Tandrel/profiles.json"));
    }

    void loadBringsTheListInLineWithTheDisk()
    {
        makeProfileFolder(QStringLiteral("acme"));
        const Profile acme = record(QStringLiteral("Acme"), ProfileHome::path(QStringLiteral("acme")), ProfileOrigin::tandrel);
        // Has no folder while the profiles root exists, so its record is dropped on load. The file
        // also lacks a main profile, which is added in front, giving Main and then Acme.
        const Profile gone = record(QStringLiteral("Gone"), ProfileHome::path(QStringLiteral("gone")), ProfileOrigin::tandrel);
        QVERIFY(ProfilesFile::write(Paths::profilesFilePath(), {gone, acme}));

        ProfileStore store({}, ProfileStore::Mode::headless);
        QCOMPARE(names(store.profiles()), (QStringList{QStringLiteral("Main"), QStringLiteral("Acme")}));
        // The record comes back whole, id included: its folder is known by its home and is not
        // adopted a second time as a found one.
        QCOMPARE(store.profiles().at(1), acme);
        QCOMPARE(store.selection(), store.profiles().first().id);
        QCOMPARE(fileProfiles(), store.profiles());
    }

    void removedSelectedProfileMovesSelectionToFirst()
    {
        makeProfileFolder(QStringLiteral("acme"));
        ProfileStore store({}, ProfileStore::Mode::headless);
        const Profile acme = store.profiles().at(1);
        store.setSelection(acme.id);
        // Removes this one folder and leaves the profiles root in place. That difference matters:
        // with the root there, a missing folder means a removed profile, while a missing root
        // keeps all records.
        QVERIFY(QDir(acme.home).removeRecursively());
        // The open store does not have to notice the removal by itself; the reload drops the
        // record and moves the selection.
        store.load();
        QCOMPARE(store.profiles().size(), 1);
        QCOMPARE(store.selection(), store.profiles().first().id);
        QCOMPARE(fileProfiles().size(), 1);
    }

    void adoptsFoundFolders()
    {
        const Profile main = record(QStringLiteral("Main"), home(), ProfileOrigin::system, ProfileColor::sky);
        makeProfileFolder(QStringLiteral("work-tandrel"));
        // A recorded profile whose name differs from its folder. It makes the name "Work" taken,
        // which the new folder "work" then runs into even though the case differs.
        QList<Profile> known{main,
                             record(QStringLiteral("Work"), ProfileHome::path(QStringLiteral("work-tandrel")),
                                    ProfileOrigin::tandrel, ProfileColor::coral)};
        QVERIFY(ProfilesFile::write(Paths::profilesFilePath(), known));
        for (const char *name : {"work", "default", "zed", "Beta", "forgotten", "toolong-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})
            makeProfileFolder(QString::fromLatin1(name));
        // No marker, so it must not show up among the adopted names below.
        QDir().mkpath(ProfileHome::path(QStringLiteral("unmarked")));
        // Spelled with a tilde, a "." step and a trailing slash on purpose. It names the same
        // folder as "forgotten" made above, so homes have to be normalised before they are
        // compared, or the folder would come back.
        Preferences::open()->setValue(QStringLiteral("forgottenHomes"),
                                      QStringList{QStringLiteral("~/.tandrel/./forgotten/")});

        ProfileStore store({}, ProfileStore::Mode::headless);
        QStringList adopted;
        QList<ProfileColor> colors;
        // Skips the two recorded profiles, Main and Work; the rest was adopted in this load.
        for (const Profile &p : store.profiles().mid(2)) {
            QCOMPARE(p.origin, ProfileOrigin::found);
            adopted.append(p.name);
            colors.append(p.color);
        }
        // Sorted without regard to case, so "Beta" comes first. A name that cannot be used as it
        // is gets "-2": "work" clashes with "Work", "default" is not given out, and the long one
        // keeps all its characters in front of the suffix.
        QCOMPARE(adopted, (QStringList{QStringLiteral("Beta"), QStringLiteral("default-2"),
                                       QStringLiteral("toolong-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa-2"),
                                       QStringLiteral("work-2"), QStringLiteral("zed")}));
        // Main has sky and Work has coral, so the five new profiles share out other colours
        // without a repeat.
        QCOMPARE(colors, (QList<ProfileColor>{ProfileColor::violet, ProfileColor::teal, ProfileColor::leaf,
                                              ProfileColor::sun, ProfileColor::pink}));
        QCOMPARE(store.profiles().first(), main);

        // A second load adopts nothing more.
        store.load();
        // Two recorded and five adopted. The renamed ones are recognised by their homes, since
        // their names no longer match their folders.
        QCOMPARE(store.profiles().size(), 7);
    }

    // The natural call passes a record straight from profiles(), a list each operation
    // replaces; the operation must still see the record it was given.
    void operationsTakeRecordsFromTheStoresOwnList()
    {
        makeProfileFolder(QStringLiteral("acme"));
        makeProfileFolder(QStringLiteral("beta"));
        ProfileStore store({}, ProfileStore::Mode::headless);
        QCOMPARE(names(store.profiles()), (QStringList{QStringLiteral("Main"), QStringLiteral("acme"), QStringLiteral("beta")}));
        // Selects the profile about to be removed, so that the removal also has to move the
        // selection to the first one.
        store.setSelection(store.profiles().last().id);
        store.remove(store.profiles().last(), false);
        QCOMPARE(names(store.profiles()), (QStringList{QStringLiteral("Main"), QStringLiteral("acme")}));
        QCOMPARE(store.selection(), store.profiles().first().id);

        // Neither program exists here, so each open fails at once, for the profile it was given.
        const QUuid acme = store.profiles().last().id;
        // The spy has to exist before the calls, or an open that fails quickly could report before
        // anyone listens.
        QSignalSpy opened(&store, &ProfileStore::openFinished);
        store.setTerminal(QStringLiteral("iterm"));
        store.openAgy(store.profiles().last());
        store.open(store.profiles().last(), AntigravityDesktop::Kind::ide);
        // Waits in the event loop until both results are in. Their order does not matter, as both
        // must carry the same id and report failure.
        QTRY_COMPARE(opened.count(), 2);
        for (const QList<QVariant> &finished : opened) {
            QCOMPARE(finished.at(0).toUuid(), acme);
            QCOMPARE(finished.at(1).toBool(), false);
        }
        // The launch time is recorded although neither open succeeded, so it stands for the
        // attempt.
        QVERIFY(store.profiles().last().lastLaunched);
        QCOMPARE(store.profiles().last().id, acme);
    }

    // Records that cannot all be true: the first of each home and the first main record
    // stay, a repeated id is renewed, and nothing else of a record changes.
    void contradictoryRecordsResolveOnLoad_data()
    {
        // Both folders exist with their markers, so only the rules under test drop a record.
        QTest::addColumn<QList<Profile>>("records");
        // Both lists hold indexes into records: kept names the survivors in order, renewed those
        // survivors whose id has to change. For example, {0, 1, 3} with an empty renewed list
        // drops record 2 and leaves the other three exactly as written.
        QTest::addColumn<QList<int>>("kept");
        QTest::addColumn<QList<int>>("renewed");
        const QString root = home() + QStringLiteral("/.tandrel/");
        const Profile main = record(QStringLiteral("Main"), home(), ProfileOrigin::system, ProfileColor::sky);
        const Profile a = record(QStringLiteral("a"), root + QStringLiteral("a"), ProfileOrigin::tandrel);
        Profile b = record(QStringLiteral("b"), root + QStringLiteral("b"), ProfileOrigin::found, ProfileColor::leaf);
        // This time and the hidden flag are not default values, so a record rebuilt from its
        // folder, instead of merely given a new id, would fail the comparison.
        b.lastLaunched = QDateTime(QDate(2025, 4, 1), QTime(8, 0), Qt::UTC);
        b.barHidden = true;
        Profile bWithIdOfA = b;
        bWithIdOfA.id = a.id;
        Profile bWithIdOfMain = b;
        bWithIdOfMain.id = main.id;
        const Profile secondMain = record(QStringLiteral("Other"), home() + QStringLiteral("/elsewhere"), ProfileOrigin::system);
        // Leads to the same folder as a by way of "./a/". Comparing homes as plain text would keep
        // both records.
        const Profile aAgain = record(QStringLiteral("a2"), root + QStringLiteral("./a/"), ProfileOrigin::found);

        QTest::newRow("one id twice") << QList<Profile>{main, a, bWithIdOfA} << QList<int>{0, 1, 2} << QList<int>{2};
        QTest::newRow("the main id again") << QList<Profile>{main, a, bWithIdOfMain} << QList<int>{0, 1, 2} << QList<int>{2};
        QTest::newRow("two main records") << QList<Profile>{main, a, secondMain, b} << QList<int>{0, 1, 3} << QList<int>{};
        QTest::newRow("one home in two spellings") << QList<Profile>{main, a, aAgain, b} << QList<int>{0, 1, 3} << QList<int>{};
    }
    void contradictoryRecordsResolveOnLoad()
    {
        QFETCH(QList<Profile>, records);
        QFETCH(QList<int>, kept);
        QFETCH(QList<int>, renewed);
        // Made for both folders in all rows, so no record is dropped for want of a folder and no
        // unrecorded one is left to adopt.
        makeProfileFolder(QStringLiteral("a"));
        makeProfileFolder(QStringLiteral("b"));
        QVERIFY(ProfilesFile::write(Paths::profilesFilePath(), records));

        ProfileStore store({}, ProfileStore::Mode::headless);
        const QList<Profile> loaded = store.profiles();
        QCOMPARE(loaded.size(), kept.size());
        QSet<QUuid> ids;
        for (qsizetype i = 0; i < kept.size(); ++i) {
            Profile expected = records.at(kept.at(i));
            // A new id is random, so it can only be checked for not being null. Copying it into
            // the expected record lets the comparison below still cover all other fields.
            if (renewed.contains(kept.at(i))) {
                QVERIFY(!loaded.at(i).id.isNull());
                expected.id = loaded.at(i).id;
            }
            QCOMPARE(loaded.at(i), expected);
            ids.insert(loaded.at(i).id);
        }
        // A set drops repeats, so equal sizes mean the ids are all different.
        QCOMPARE(ids.size(), loaded.size());
        // The repaired list is saved as well. Otherwise a renewed id would change again at the
        // next start.
        QCOMPARE(fileProfiles(), loaded);

        // Removing one record removes that one only.
        store.remove(loaded.last(), false);
        // The last record is b in all rows, including those where it came with the id of another
        // record. Had the id stayed shared, a removal by id would take both.
        QCOMPARE(store.profiles(), loaded.mid(0, loaded.size() - 1));
    }

    // A profiles root that is briefly gone or not a folder says nothing about the profiles in
    // it: their records stay as they are, and come back whole with the root.
    void profilesRootBrieflyGoneKeepsRecords_data()
    {
        QTest::addColumn<QString>("standIn");
        QTest::newRow("missing") << "";
        QTest::newRow("link to nowhere") << "link";
        QTest::newRow("a file") << "file";
    }
    void profilesRootBrieflyGoneKeepsRecords()
    {
        QFETCH(QString, standIn);
        makeProfileFolder(QStringLiteral("acme"));
        {
            // The store lives in this block alone, so afterwards the file is the sole carrier of
            // the changes.
            ProfileStore store({}, ProfileStore::Mode::headless);
            Profile acme = store.profiles().last();
            // Colour, hidden flag and launch time differ from those of a freshly adopted folder.
            // If the records were dropped and the folders adopted again later, these would be lost
            // and the comparison would fail.
            acme.color = ProfileColor::ink;
            acme.barHidden = true;
            store.update(acme);
            store.markLaunched(acme);
        }
        const QList<Profile> before = fileProfiles();
        QCOMPARE(before.size(), 2);

        const QString root = ProfileHome::profilesRoot();
        // Renaming keeps the folders and their markers intact, ready to be moved back.
        QVERIFY(QDir().rename(root, root + QStringLiteral("-away")));
        // The target does not exist, so the root fails an existence check although something
        // occupies its name.
        if (standIn == QLatin1String("link"))
            QVERIFY(QFile::link(home() + QStringLiteral("/unmounted/.tandrel"), root));
        if (standIn == QLatin1String("file")) {
            QFile file(root);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        {
            ProfileStore store({}, ProfileStore::Mode::headless);
            // The home of acme does not exist at this moment, yet its record stays. Dropping it
            // here would also write the shorter list to the file.
            QCOMPARE(store.profiles(), before);
        }
        QCOMPARE(fileProfiles(), before);

        // Clears the link or file out of the way, since the rename does not replace an existing
        // entry. In the "missing" row there is nothing to remove, which is why the result is not
        // checked.
        QFile::remove(root);
        QVERIFY(QDir().rename(root + QStringLiteral("-away"), root));
        ProfileStore store({}, ProfileStore::Mode::headless);
        QCOMPARE(store.profiles(), before);
    }

    // Every id is a valid selection, the all-zero one too; none is a value of its own.
    void allZeroIdIsSelectable()
    {
        Profile main = record(QStringLiteral("Main"), home(), ProfileOrigin::system, ProfileColor::sky);
        main.id = QUuid();
        QVERIFY(ProfilesFile::write(Paths::profilesFilePath(), {main}));
        ProfileStore store({}, ProfileStore::Mode::headless);
        QCOMPARE(store.profiles(), QList<Profile>{main});
        // The optional carries the difference: it holds an id that happens to be null, while no
        // selection is an empty optional. Code that tests the id with isNull() would mix the two
        // up.
        QCOMPARE(store.selection(), std::optional<QUuid>(QUuid()));
        QCOMPARE(store.property("selection"), QVariant::fromValue(QUuid()));
        QCOMPARE(store.selectedProfile(), std::optional<Profile>(main));

        store.setSelection(std::nullopt);
        QVERIFY(!store.selection());
        // For no selection the property gives an invalid QVariant. A variant holding the all-zero
        // id is valid, so bindings can tell them apart too.
        QVERIFY(!store.property("selection").isValid());
        QVERIFY(!store.selectedProfile());
    }

    // The profiles file lost or damaged: every profile keeps its id, name and colour (from the
    // record its home keeps, or what still reads in the set-aside copy), so pins go on naming
    // the same profiles. A copied home is a new profile, not a second one with the same id.
    void idsOutliveTheProfilesFile_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("file removed") << "removed";
        QTest::newRow("file cut short") << "cut short";
        QTest::newRow("one record unreadable") << "one record";
    }
    void idsOutliveTheProfilesFile()
    {
        QFETCH(QString, damage);
        makeProfileFolder(QStringLiteral("work"));
        makeProfileFolder(QStringLiteral("play"));
        QList<Profile> before;
        QUuid work;
        {
            ProfileStore store({}, ProfileStore::Mode::headless);
            Profile play = *store.profileNamed(QStringLiteral("play"));
            play.name = QStringLiteral("games");
            play.color = ProfileColor::violet;
            store.update(play);
            store.markLaunched(*store.profileNamed(QStringLiteral("work")));
            before = store.profiles();
            work = store.profileNamed(QStringLiteral("work"))->id;
        }
        QCOMPARE(before.size(), 3);
        QFile file(Paths::profilesFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        if (damage == "removed") {
            QVERIFY(QFile::remove(file.fileName()));
        } else {
            if (damage == "cut short")
                bytes.truncate(bytes.size() / 2);
            else
                bytes.replace("\"name\" : \"games\"", "\"name\" : 7");
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
        }

        ProfileStore store({}, ProfileStore::Mode::headless);
        QList<Profile> after = store.profiles();
        QCOMPARE(after.size(), before.size());
        for (const Profile &was : std::as_const(before)) {
            const std::optional<Profile> now = store.profileWithId(was.id);
            QVERIFY2(now, qPrintable(was.name));
            QCOMPARE(now->name, was.name);
            QCOMPARE(now->color, was.color);
            QCOMPARE(now->origin, was.origin);
            QCOMPARE(Paths::standardizedPath(now->home), Paths::standardizedPath(was.home));
        }
        // What only the file knew comes back from the set-aside copy when it still reads there.
        QCOMPARE(store.profileNamed(QStringLiteral("work"))->lastLaunched.has_value(), damage == "one record");
        QCOMPARE(fileProfiles().size(), before.size());

        const QString copy = ProfileHome::path(QStringLiteral("copy"));
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), ProfileHome::path(QStringLiteral("work")), copy}), 0);
        store.load();
        QCOMPARE(store.profiles().size(), before.size() + 1);
        QCOMPARE(store.profileNamed(QStringLiteral("work"))->id, work);
        const std::optional<Profile> copied = store.profileNamed(QStringLiteral("copy"));
        QVERIFY(copied);
        QVERIFY(copied->id != work);
    }

    void unreadableFileIsKeptAside()
    {
        QFile file(Paths::profilesFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An array that breaks off, so it cannot be parsed. The list starts again with Main, but
        // the old bytes must survive under another name before the new file takes their place.
        file.write("[{\"name\": \"precious\"");
        file.close();
        ProfileStore store({}, ProfileStore::Mode::headless);
        QCOMPARE(names(store.profiles()), QStringList{QStringLiteral("Main")});
        const QStringList aside = QDir(Paths::supportFolder()).entryList({QStringLiteral("profiles.json.unreadable-*")});
        QCOMPARE(aside.size(), 1);
        QFile kept(Paths::supportFolder() + QLatin1Char('/') + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("[{\"name\": \"precious\""));
        // Shows that a readable file now stands at the usual path, next to the one set aside.
        QCOMPARE(fileProfiles().size(), 1);
    }

    // Copies left by writes that were killed go at the next start; everything else stays:
    // set-aside files, a person's backup, links, folders, a copy of another account.
    void killedWritesLeaveNoCopies()
    {
        QVERIFY(QDir().mkpath(Paths::supportFolder()));
        const QString base = Paths::profilesFilePath();
        const QStringList stale{".Ab3dEf", ".x1Y2z3", ".QWERTY", ".000000"};
        const QStringList kept{".backup", ".unreadable-20261217-101010", ".Ab3dE", ".Ab3dEfG", ".Ab3d\u00C9f", ".lock", ".link01", ".fold01"};
        for (const QString &suffix : stale + kept) {
            if (suffix == ".link01" || suffix == ".fold01")
                continue;
            QFile file(base + suffix);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[\n");
        }
        QFile precious(home() + "/precious");
        QVERIFY(precious.open(QIODevice::WriteOnly) && precious.write("precious") == 8);
        precious.close();
        QVERIFY(QFile::link(precious.fileName(), base + ".link01"));
        QVERIFY(QDir().mkpath(base + ".fold01"));

        ProfileStore store({}, ProfileStore::Mode::headless);
        QCOMPARE(names(store.profiles()), QStringList{QStringLiteral("Main")});
        for (const QString &suffix : stale)
            QVERIFY2(!QFileInfo::exists(base + suffix), qPrintable(suffix));
        for (const QString &suffix : kept)
            QVERIFY2(QFileInfo::exists(base + suffix), qPrintable(suffix));
        QVERIFY(precious.open(QIODevice::ReadOnly));
        QCOMPARE(precious.readAll(), QByteArray("precious"));
    }

    // A FIFO, socket or device where a file belongs would block open() or read() for good.
    void notAFileIsSetAside_data()
    {
        QTest::addColumn<QString>("file"); // "profiles" or "preferences"
        QTest::addColumn<QString>("kind");
        // Two files times three kinds gives six rows.
        for (const char *file : {"profiles", "preferences"})
            for (const char *kind : {"fifo", "socket", "device"})
                QTest::addRow("%s file is a %s", file, kind) << file << kind;
    }
    void notAFileIsSetAside()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        const QString path = file == "profiles" ? Paths::profilesFilePath() : Preferences::filePath();
        // The home has just been emptied, and none of the calls below creates missing parent
        // folders.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        const QByteArray name = QFile::encodeName(path);
        int socketFd = -1;
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == "socket") {
            socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // sun_path has a fixed size. The strict comparison leaves room for the closing zero
            // byte, which comes from initialising the whole address with zeros.
            QVERIFY(size_t(name.size()) < sizeof address.sun_path);
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
            // Binding is what creates the socket entry in the file system; the descriptor stays
            // open until the end of the test.
            QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        } else {
            // Creating a device node takes special rights, while a link to one does not. This is
            // also why the end of the test checks that the path is no longer a link.
            QVERIFY(QFile::link("/dev/zero", path)); // endless to read
        }

        // A read that blocks would hold this test until ctest gives up on it: the reading runs
        // on a thread of its own, with a bound, and a FIFO's blocked open is let go after it.
        QStringList readNames;
        // Written by the reading thread and looked at only after wait() has reported its end, so
        // no lock is needed.
        bool setTerminal = false;
        // The lambda works on the locals of this function by reference, so the function must not
        // return while the thread is still running.
        QThread *reading = QThread::create([&] {
            if (file == "profiles") {
                const ProfileStore store({}, ProfileStore::Mode::headless);
                readNames = names(store.profiles());
            } else {
                const auto settings = Preferences::open();
                // The special file is out of the way and the settings are empty, so the key must
                // be missing. The flag is set only if that holds and the write succeeds.
                if (!settings->contains("terminal")) {
                    settings->setValue("terminal", "xterm");
                    settings->sync();
                    setTerminal = settings->status() == QSettings::NoError;
                }
            }
        });
        reading->start();
        const bool done = reading->wait(QDeadlineTimer(20000));
        if (!done && kind == "fifo") {
            // Opening the writing end releases a reader stuck in open(), and closing it gives that
            // reader the end of the file. With O_NONBLOCK this call fails at once if no reader is
            // waiting, so it cannot get stuck itself. The row still fails later, because done
            // stays false.
            const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        // A thread that still hangs cannot be stopped and uses locals of this function, so the
        // whole process is ended instead of returning.
        if (!done && !reading->wait(QDeadlineTimer(5000)))
            qFatal("Reading the %s file blocked for 20 s on a %s: an open or read without a bound", qPrintable(file), qPrintable(kind));
        delete reading;
        QVERIFY2(done, qPrintable(QStringLiteral("reading the %1 file blocked on a %2 until let go").arg(file, kind)));
        if (file == "profiles") {
            QCOMPARE(readNames, QStringList{QStringLiteral("Main")});
            QCOMPARE(fileProfiles().size(), 1);
        } else {
            QVERIFY(setTerminal);
        }
        QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
        const QString pattern = QFileInfo(path).fileName() + ".unreadable-*";
        // QDir::System is needed to list FIFOs and sockets, which the other filters pass over.
        // Exactly one entry may have been set aside.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList({pattern}, QDir::System | QDir::AllEntries).size(), 1);
        if (socketFd >= 0)
            ::close(socketFd);
    }

    // Two sign-in scans that end out of order: the older one's result, arriving last, is
    // dropped rather than undoing what the newer one saw.
    void olderSignInScanNeverUndoesANewerOne()
    {
        // The real scanner, but each sign-in read here, so one scan can be held back while a
        // later one ends.
        struct HeldSignIns : SystemScanner {
            mutable QSemaphore release;
            mutable std::atomic_int reads = 0;
            AgyAuth signIn(const QString &, bool) const override
            {
                AgyAuth auth;
                if (reads.fetch_add(1) == 0) {
                    release.acquire(); // the first scan: held back, and it saw nobody signed in
                    return auth;
                }
                auth.loggedIn = true;
                auth.email = QStringLiteral("new@example.com");
                return auth;
            }
        };
        const auto scanner = std::make_shared<HeldSignIns>();
        StoreParts parts = StoreParts::pick({});
        parts.scanner = scanner;
        ProfileStore store({}, parts, ProfileStore::Mode::headless);
        const QUuid main = store.profiles().first().id;
        QSemaphore &release = scanner->release;
        std::atomic_int &reads = scanner->reads;
        QSignalSpy applied(&store, &ProfileStore::authScanApplied);
        store.refreshAuth();
        QTRY_COMPARE(reads.load(), 1);
        store.refreshAuth();
        QVERIFY(applied.wait(10000));
        QCOMPARE(store.auth().value(main).email, std::optional<QString>(QStringLiteral("new@example.com")));

        release.release();
        QVERIFY(backgroundPool()->waitForDone(10000));
        QCoreApplication::processEvents(); // its result is delivered now
        QCOMPARE(applied.count(), 1);
        QVERIFY(store.auth().value(main).loggedIn);
    }

    void settersNotifyOnlyOnChangeButPersistAlways()
    {
        ProfileStore store({}, ProfileStore::Mode::headless);
        QSignalSpy floating(&store, &ProfileStore::floatingBarChanged);
        QSignalSpy selection(&store, &ProfileStore::selectionChanged);
        QSignalSpy sessions(&store, &ProfileStore::sessionsChanged);

        // Takes the key out so that its return can be seen. The setter gets the value it already
        // has, so no signal is expected, but the write still has to happen.
        Preferences::open()->remove(QStringLiteral("floatingBar"));
        store.setFloatingBar(false);
        QCOMPARE(floating.count(), 0);
        QCOMPARE(Preferences::open()->value(QStringLiteral("floatingBar")).toBool(), false);
        // The check that proves the write, since a missing key also reads as false.
        QVERIFY(Preferences::open()->contains(QStringLiteral("floatingBar")));
        store.setFloatingBar(true);
        QCOMPARE(floating.count(), 1);

        store.setSelection(store.selection());
        QCOMPARE(selection.count(), 0);
        // The seam hands over the counts a scan would give, keyed by home. The same counts a
        // second time must not signal again.
        StoreTestSeam(store).setSessions({{home(), 2}});
        StoreTestSeam(store).setSessions({{home(), 2}});
        QCOMPARE(sessions.count(), 1);
        QCOMPARE(store.sessionCount(store.profiles().first()), 2);
        QVERIFY(store.isActive(store.profiles().first()));
        // Counts profiles with sessions, not sessions: Main has two and still makes one.
        QCOMPARE(store.activeCount(), 1);
        // A session's folder is published on its own: the count stays quiet.
        QSignalSpy details(&store, &ProfileStore::sessionDetailsChanged);
        const QHash<QString, QList<SessionScan::Session>> two{{home(), {{7, "/src/a", {}, 1}, {8, "/src/b", {}, 2}}}};
        StoreTestSeam(store).setSessionDetails(two);
        // An equal copy, so the details follow the same rule as the counts: the second call stays
        // silent.
        StoreTestSeam(store).setSessionDetails(two);
        QCOMPARE(details.count(), 1);
        QCOMPARE(sessions.count(), 1);
        QCOMPARE(store.sessionsOf(store.profiles().first()), two.value(home()));

        store.setTerminal(QStringLiteral("ghostty"));
        // An unknown terminal is ignored, and the earlier choice stays both in the store and in
        // the preferences.
        store.setTerminal(QStringLiteral("nonsense"));
        QCOMPARE(store.terminal(), QStringLiteral("ghostty"));
        // A second store on the same home starts from the saved preferences, so these values
        // cannot come from the memory of the first.
        ProfileStore again({}, ProfileStore::Mode::headless);
        QCOMPARE(again.terminal(), QStringLiteral("ghostty"));
        QCOMPARE(again.floatingBar(), true);
    }
};

QTEST_GUILESS_MAIN(TestProfileStore)
#include "test_profile_store.moc"
