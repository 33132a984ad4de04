/*
 * Runs ProfileStore without a user interface against a temporary real home, and compares its list
 * in memory with the profiles file and with the profile folders on disk. A test lays out folders,
 * file and preferences before it constructs the store, because construction already loads and
 * saves them. Later changes on disk are taken in by calling load() again. All tests share one
 * temporary folder, which init() empties before each of them.
 */
#include "core/paths.h"
#include "core/preferences.h"
#include "core/profile_store.h"
#include "core/profiles_file.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestProfileStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    QString home() const { return m_home.path(); }

    // The marker file is what makes a folder count as a profile: adoptsFoundFolders also makes one
    // without it and expects it to be left alone. A failed QVERIFY here returns from this helper
    // only, so the calling test still runs on.
    void makeProfileFolder(const QString &name)
    {
        const QString folder = ProfileHome::path(name);
        QVERIFY(QDir().mkpath(folder));
        QFile marker(folder + QLatin1Char('/') + QLatin1String(ProfileHome::markerFileName));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write(name.toUtf8());
    }

    // Every record gets a new id, so two records never match by accident. The creation time is a
    // whole second in UTC because the file keeps no fractions; with one, a record read back would
    // differ from the record written.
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

    // A missing or unreadable file gives an empty list. A store always expected to hold Main can
    // therefore only equal this result if the file was really written and reads back.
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
    void init()
    {
        QVERIFY(m_home.isValid());
        // This deletes the home folder itself along with its content, so the next line has to make
        // it again at the same path.
        QDir(home()).removeRecursively();
        QDir().mkpath(home());
        Paths::overrideRealHomeForTesting(home());
    }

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
        // Nothing was called on the store in between, so the new list must have been saved during
        // construction.
        QCOMPARE(fileProfiles(), store.profiles());
        QCOMPARE(Paths::profilesFilePath(), home() + QStringLiteral("/.local/share/Tandrel/profiles.json"));
    }

    void loadBringsTheListInLineWithTheDisk()
    {
        makeProfileFolder(QStringLiteral("acme"));
        const Profile acme = record(QStringLiteral("Acme"), ProfileHome::path(QStringLiteral("acme")), ProfileOrigin::tandrel);
        // No folder is made for this record, so loading must drop it. Main is in neither the file
        // nor a profile folder, and must be put in front: {gone, acme} becomes Main, Acme.
        const Profile gone = record(QStringLiteral("Gone"), ProfileHome::path(QStringLiteral("gone")), ProfileOrigin::tandrel);
        QVERIFY(ProfilesFile::write(Paths::profilesFilePath(), {gone, acme}));

        ProfileStore store({}, ProfileStore::Mode::headless);
        QCOMPARE(names(store.profiles()), (QStringList{QStringLiteral("Main"), QStringLiteral("Acme")}));
        // A folder adopted afresh would have the origin found, so equality here shows that the
        // record from the file was kept.
        QCOMPARE(store.profiles().at(1), acme);
        QCOMPARE(store.selection(), store.profiles().first().id);
        QCOMPARE(fileProfiles(), store.profiles());
    }

    void removedSelectedProfileMovesSelectionToFirst()
    {
        makeProfileFolder(QStringLiteral("acme"));
        ProfileStore store({}, ProfileStore::Mode::headless);
        // Index 0 is Main, so index 1 is the folder made above, adopted during construction.
        const Profile acme = store.profiles().at(1);
        store.setSelection(acme.id);
        QVERIFY(QDir(acme.home).removeRecursively());
        // The store is not told of the removal. Reading the disk again drops the record, and as
        // the selected id is then no longer in the list, the selection falls back to the first
        // profile.
        store.load();
        QCOMPARE(store.profiles().size(), 1);
        QCOMPARE(store.selection(), store.profiles().first().id);
        QCOMPARE(fileProfiles().size(), 1);
    }

    void adoptsFoundFolders()
    {
        const Profile main = record(QStringLiteral("Main"), home(), ProfileOrigin::system, ProfileColor::sky);
        makeProfileFolder(QStringLiteral("work-tandrel"));
        // Work lives in work-tandrel, so the folder named work below belongs to no known profile,
        // yet its name clashes with Work once case is ignored.
        QList<Profile> known{main,
                             record(QStringLiteral("Work"), ProfileHome::path(QStringLiteral("work-tandrel")),
                                    ProfileOrigin::tandrel, ProfileColor::coral)};
        QVERIFY(ProfilesFile::write(Paths::profilesFilePath(), known));
        for (const char *name : {"work", "default", "zed", "Beta", "forgotten", "toolong-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})
            makeProfileFolder(QString::fromLatin1(name));
        QDir().mkpath(ProfileHome::path(QStringLiteral("unmarked")));
        // The tilde, the dot step and the final slash make this differ as text from the folder's
        // path. It only matches when both are brought to one standard form first.
        Preferences::open()->setValue(QStringLiteral("forgottenHomes"),
                                      QStringList{QStringLiteral("~/.tandrel/./forgotten/")});

        ProfileStore store({}, ProfileStore::Mode::headless);
        QStringList adopted;
        QList<ProfileColor> colors;
        // The first two profiles are Main and Work, which came from the file; the adopted ones
        // follow them.
        for (const Profile &p : store.profiles().mid(2)) {
            QCOMPARE(p.origin, ProfileOrigin::found);
            adopted.append(p.name);
            colors.append(p.color);
        }
        // The folder work becomes work-2 because Work is taken. The names default and toolong also
        // get a suffix, though no listed profile has them. The unmarked and the forgotten folder
        // must not appear.
        QCOMPARE(adopted, (QStringList{QStringLiteral("Beta"), QStringLiteral("default-2"),
                                       QStringLiteral("toolong-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa-2"),
                                       QStringLiteral("work-2"), QStringLiteral("zed")}));
        // Sky and coral are in use by Main and Work, so the five adopted profiles get five other
        // colours, none of them twice.
        QCOMPARE(colors, (QList<ProfileColor>{ProfileColor::violet, ProfileColor::teal, ProfileColor::leaf,
                                              ProfileColor::sun, ProfileColor::pink}));
        QCOMPARE(store.profiles().first(), main);

        // A second load adopts nothing more.
        store.load();
        // Two known profiles and five adopted ones. A folder adopted again under a new suffix
        // would raise the count.
        QCOMPARE(store.profiles().size(), 7);
    }

    void unreadableFileIsKeptAside()
    {
        QFile file(Paths::profilesFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The array is cut off in the middle, so it can't be decoded, but it still holds data the
        // user may want back.
        file.write("[{\"name\": \"precious\"");
        file.close();
        ProfileStore store({}, ProfileStore::Mode::headless);
        QCOMPARE(names(store.profiles()), QStringList{QStringLiteral("Main")});
        const QStringList aside = QDir(Paths::supportFolder()).entryList({QStringLiteral("profiles.json.unreadable-*")});
        QCOMPARE(aside.size(), 1);
        QFile kept(Paths::supportFolder() + QLatin1Char('/') + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("[{\"name\": \"precious\""));
        // A fresh, readable file with Main alone now stands where the broken one was.
        QCOMPARE(fileProfiles().size(), 1);
    }

    void settersNotifyOnlyOnChangeButPersistAlways()
    {
        ProfileStore store({}, ProfileStore::Mode::headless);
        QSignalSpy floating(&store, &ProfileStore::floatingBarChanged);
        QSignalSpy selection(&store, &ProfileStore::selectionChanged);
        QSignalSpy sessions(&store, &ProfileStore::sessionsChanged);

        // With the key gone, toBool() below would give false even if nothing had been written. The
        // contains() check is what proves that setting an unchanged value still stores it.
        Preferences::open()->remove(QStringLiteral("floatingBar"));
        store.setFloatingBar(false);
        QCOMPARE(floating.count(), 0);
        QCOMPARE(Preferences::open()->value(QStringLiteral("floatingBar")).toBool(), false);
        QVERIFY(Preferences::open()->contains(QStringLiteral("floatingBar")));
        store.setFloatingBar(true);
        QCOMPARE(floating.count(), 1);

        store.setSelection(store.selection());
        QCOMPARE(selection.count(), 0);
        // Sessions are counted by home path, so Main, whose home is home(), gets the 2. The
        // second, equal map must send no signal, and activeCount() counts profiles rather than
        // sessions, hence 1.
        store.setSessions({{home(), 2}});
        store.setSessions({{home(), 2}});
        QCOMPARE(sessions.count(), 1);
        QCOMPARE(store.sessionCount(store.profiles().first()), 2);
        QVERIFY(store.isActive(store.profiles().first()));
        QCOMPARE(store.activeCount(), 1);

        store.setTerminal(QStringLiteral("ghostty"));
        // An unknown terminal name must be ignored, leaving the earlier choice both in memory and
        // in the preferences.
        store.setTerminal(QStringLiteral("nonsense"));
        QCOMPARE(store.terminal(), QStringLiteral("ghostty"));
        // A second store has only the stored preferences to go by, so it shows what was saved
        // rather than what the first one remembers.
        ProfileStore again({}, ProfileStore::Mode::headless);
        QCOMPARE(again.terminal(), QStringLiteral("ghostty"));
        QCOMPARE(again.floatingBar(), true);
    }
};

QTEST_GUILESS_MAIN(TestProfileStore)
#include "test_profile_store.moc"
