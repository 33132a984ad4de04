/*
 * Removes a profile through ProfileStore against real files in a temporary home and checks what is
 * left behind. For every test init builds a new home with a shared profile called work and its
 * three shortcuts; the test then takes a copy of the profile from a headless store, calls remove,
 * and compares the store, the preferences, the start-up files and the pins with their earlier
 * state. Failures are provoked on disk, with a file where the Trash folder belongs or a folder
 * where the pins lock belongs, so they reach remove the way a user's would.
 */
#include "temporary_home.h"

#include "core/pins_file.h"
#include "core/preference_store.h"
#include "core/preferences.h"
#include "store/profile_store.h"
#include "homes/profile_home.h"
#include "usage/store_usage.h"
#include "usage/telemetry_preferences.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

// Removing a profile with the Trash, through the store, in a temporary home whose user has
// bash, zsh and fish set up: every shortcut goes with the folder, or, when the move fails,
// nothing changes at all, so the user can try again. The profile's folder pins go with it the
// same way: all of them, or, when a step fails, none.
class TestProfileRemoval : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporaryHome> home;

    // Ends with a line break, unlike zshrc, so the byte-for-byte comparisons after a removal cover
    // both ways a start-up file can end.
    static const QByteArray bashrc;
    static const QByteArray zshrc;

    QString fishFunction() const { return home->at(QStringLiteral(".config/fish/functions/agy-work.fish")); }
    // Opens the preferences anew on each call, so a test asks what is recorded at that moment and
    // not what was there when it began.
    static QStringList forgottenHomes() { return Preferences::open()->value(QStringLiteral("forgottenHomes")).toStringList(); }
    static qint64 deletionsCounted()
    {
        return TelemetryPreferences::counter(PreferenceStore::current(), Telemetry::Event::profilesDeleted);
    }

    // Hands out a copy, so a test can still use the id and home of the profile after remove has
    // taken it off the list. The result is empty when no profile has the name.
    static std::optional<Profile> named(const ProfileStore &store, const QString &name)
    {
        for (const Profile &profile : store.profiles()) {
            if (profile.name == name)
                return profile;
        }
        return std::nullopt;
    }

private slots:
    void init()
    {
        // The login shell accounts for the bash shortcut alone. The .zshrc and the .config/fish
        // folder made below are what bring zsh and fish in, so they must exist before create picks
        // the shells.
        home = std::make_unique<TemporaryHome>(QStringLiteral("/bin/bash"));
        QVERIFY(home->isValid());
        home->write(QStringLiteral(".bashrc"), bashrc);
        home->write(QStringLiteral(".zshrc"), zshrc);
        // Gives the shared profile something to link to; aFailedMoveChangesNothing looks for this
        // link in the profile's folder.
        home->write(QStringLiteral(".gitconfig"), "user's git\n");
        home->makeFolder(QStringLiteral(".config/fish"));
        ProfileHome::create(QStringLiteral("work"), true, true);
        // Had create written no shortcuts, the files would already look the way the removal should
        // leave them and the tests would pass for nothing.
        QVERIFY(home->read(QStringLiteral(".bashrc")).contains("alias agy-work="));
        QVERIFY(home->read(QStringLiteral(".zshrc")).contains("alias agy-work="));
        QVERIFY(QFileInfo::exists(fishFunction()));
    }
    void cleanup() { home.reset(); }

    void removalTakesEveryShortcut()
    {
        ProfileStore store({}, ProfileStore::Mode::headless);
        const std::optional<Profile> work = named(store, QStringLiteral("work"));
        QVERIFY(work);

        // Without pins the outcome can be read as soon as remove returns; the pin tests below have
        // to wait for it.
        store.remove(*work, true);

        QCOMPARE(store.error(), QString());
        QVERIFY(!named(store, QStringLiteral("work")));
        QVERIFY(forgottenHomes().contains(work->home));
        QVERIFY(QFileInfo::exists(home->at(QStringLiteral(".local/share/Trash/files/work"))));
        QCOMPARE(home->read(QStringLiteral(".bashrc")), bashrc);
        QCOMPARE(home->read(QStringLiteral(".zshrc")), zshrc);
        QVERIFY(!QFileInfo::exists(fishFunction()));
    }

    void aFailedMoveChangesNothing()
    {
        // With a plain file at this path no folder can be made or entered there, so the move fails
        // whatever the user's permissions are.
        home->write(QStringLiteral(".local/share/Trash"), "a file where the Trash should be");
        ProfileStore store({}, ProfileStore::Mode::headless);
        // Nothing below names this object, but it must live through both removals: with it
        // attached to the store, the count stays 0 after the failed move and reaches 1 after the
        // one that succeeds.
        StoreUsage usage(store, Telemetry::shared(), nullptr);
        const std::optional<Profile> work = named(store, QStringLiteral("work"));
        QVERIFY(work);
        // Taken after init, so these hold the alias blocks too, unlike the constants bashrc and
        // zshrc.
        const QByteArray bashBefore = home->read(QStringLiteral(".bashrc"));
        const QByteArray zshBefore = home->read(QStringLiteral(".zshrc"));

        store.remove(*work, true);

        QVERIFY2(store.error().startsWith(QStringLiteral("Couldn't move ~/.tandrel/work to the Trash (")), qPrintable(store.error()));
        // Comparing the two optionals fails both when the profile is gone and when it no longer
        // equals the copy taken before.
        QCOMPARE(named(store, QStringLiteral("work")), work);
        QVERIFY(!forgottenHomes().contains(work->home));
        QVERIFY(QFileInfo(work->home + QStringLiteral("/.gitconfig")).isSymLink());
        QCOMPARE(home->read(QStringLiteral(".bashrc")), bashBefore);
        QCOMPARE(home->read(QStringLiteral(".zshrc")), zshBefore);
        QVERIFY(QFileInfo::exists(fishFunction()));
        QCOMPARE(deletionsCounted(), 0);

        // Once the Trash can be used, the same removal goes through.
        QVERIFY(QFile::remove(home->at(QStringLiteral(".local/share/Trash"))));
        // Clears the message of the first attempt, so that the empty error checked below speaks
        // for the second one.
        store.setError({});
        store.remove(*work, true);
        QCOMPARE(store.error(), QString());
        QVERIFY(!named(store, QStringLiteral("work")));
        QCOMPARE(home->read(QStringLiteral(".zshrc")), zshrc);
        QCOMPARE(deletionsCounted(), 1);
    }

    void removalDropsThePins_data()
    {
        QTest::addColumn<bool>("trash");
        QTest::newRow("folder kept") << false;
        QTest::newRow("folder to the Trash") << true;
    }
    void removalDropsThePins()
    {
        QFETCH(bool, trash);
        home->makeFolder(QStringLiteral("src/client"));
        home->makeFolder(QStringLiteral("src/other"));
        ProfileStore store({}, ProfileStore::Mode::headless);
        const std::optional<Profile> work = named(store, QStringLiteral("work"));
        QVERIFY(work);
        for (const char *folder : {"src/client", "src/other"})
            ProfileHome::runScript({QStringLiteral("pin"), QStringLiteral("work"), home->at(QLatin1String(folder))});
        // Pins are filed under the profile's id, not its name. The count of 2 shows that the
        // script stored both folders before the removal starts.
        QCOMPARE(PinsFile::foldersOf(PinsFile::read(), work->id).size(), 2);
        // The spy has to be connected before remove is called, or a signal sent during the call
        // would be missed.
        QSignalSpy removed(&store, &ProfileStore::profileRemoved);

        store.remove(*work, trash);

        // The removal may go on after remove has returned, so the event loop runs until the signal
        // arrives, for at most 30 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, 30000);
        QCOMPARE(store.error(), QString());
        QVERIFY(!named(store, QStringLiteral("work")));
        QVERIFY(PinsFile::read().isEmpty());
        QVERIFY(store.state(work->id).pins.isEmpty());
        // With trash false the folder must still be there, with trash true it must be gone; the
        // profile leaves the list in both rows.
        QCOMPARE(QFileInfo::exists(work->home), !trash);
        // With the last pin the folder function went; with the folder, the shortcut.
        if (trash)
            QCOMPARE(home->read(QStringLiteral(".bashrc")), bashrc);
    }

    // A failure to drop the pins or to move the folder leaves the profile, its pins and its
    // folder as they were, with the reason shown.
    void aFailedRemovalKeepsThePins_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("pins can't be changed") << "pins" << "Couldn't change the pins: ~/.local/share/Tandrel/pins.lock can't be opened as a lock file.";
        // The expected text stops at the bracket because the reason that follows is not fixed
        // here; the test compares the start of the message for both rows.
        QTest::newRow("no Trash") << "trash" << "Couldn't move ~/.tandrel/work to the Trash (";
    }
    void aFailedRemovalKeepsThePins()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        home->makeFolder(QStringLiteral("src/client"));
        ProfileStore store({}, ProfileStore::Mode::headless);
        const std::optional<Profile> work = named(store, QStringLiteral("work"));
        QVERIFY(work);
        ProfileHome::runScript({QStringLiteral("pin"), QStringLiteral("work"), home->at(QStringLiteral("src/client"))});
        const QList<PinsFile::Pin> before = PinsFile::read();
        QCOMPARE(before.size(), 1);
        if (fault == QLatin1String("pins")) {
            // A folder where the lock file goes: the script can't open it, even as root. The
            // pin above left the lock file there, so it goes first.
            const QString lock = home->at(QStringLiteral(".local/share/Tandrel/pins.lock"));
            QFile::remove(lock);
            QVERIFY(QDir().mkpath(lock));
            QVERIFY(QFileInfo(lock).isDir());
        } else
            home->write(QStringLiteral(".local/share/Trash"), "a file where the Trash should be");
        QSignalSpy removed(&store, &ProfileStore::profileRemoved);

        store.remove(*work, true);

        // A failed removal sends no profileRemoved, so the error text is the thing to wait for.
        // The spy is checked last, when a stray signal would have been seen.
        QTRY_VERIFY_WITH_TIMEOUT(!store.error().isEmpty(), 30000);
        QVERIFY2(store.error().startsWith(message), qPrintable(store.error()));
        QCOMPARE(named(store, QStringLiteral("work")), work);
        QCOMPARE(PinsFile::read(), before);
        // The pins the store holds in memory must match the file again, not just the file itself.
        QCOMPARE(store.state(work->id).pins.size(), 1);
        QVERIFY(QFileInfo::exists(work->home + QStringLiteral("/.tandrel-profile-name")));
        QVERIFY(!forgottenHomes().contains(work->home));
        QCOMPARE(removed.size(), 0);
    }
};

const QByteArray TestProfileRemoval::bashrc = "# the user's bash set-up\nexport EDITOR=vi\n";
// No line break at the end, so taking the alias block away must not leave one behind.
const QByteArray TestProfileRemoval::zshrc = "# the user's zsh set-up\nalias ll='ls -l'";

QTEST_GUILESS_MAIN(TestProfileRemoval)
#include "test_profile_removal.moc"
