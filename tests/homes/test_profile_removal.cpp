#include "temporary_home.h"

#include "core/preference_store.h"
#include "core/preferences.h"
#include "store/profile_store.h"
#include "homes/profile_home.h"
#include "usage/store_usage.h"
#include "usage/telemetry_preferences.h"

#include <QtTest>
#include <memory>

// Removing a profile with the Trash, through the store, in a temporary home whose user has
// bash, zsh and fish set up: every shortcut goes with the folder, or, when the move fails,
// nothing changes at all, so the user can try again.
class TestProfileRemoval : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporaryHome> home;

    static const QByteArray bashrc;
    static const QByteArray zshrc;

    QString fishFunction() const { return home->at(QStringLiteral(".config/fish/functions/agy-work.fish")); }
    static QStringList forgottenHomes() { return Preferences::open()->value(QStringLiteral("forgottenHomes")).toStringList(); }
    static qint64 deletionsCounted()
    {
        return TelemetryPreferences::counter(PreferenceStore::current(), Telemetry::Event::profilesDeleted);
    }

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
        home = std::make_unique<TemporaryHome>(QStringLiteral("/bin/bash"));
        QVERIFY(home->isValid());
        home->write(QStringLiteral(".bashrc"), bashrc);
        home->write(QStringLiteral(".zshrc"), zshrc);
        home->write(QStringLiteral(".gitconfig"), "user's git\n");
        home->makeFolder(QStringLiteral(".config/fish"));
        ProfileHome::create(QStringLiteral("work"), true, true);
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
        home->write(QStringLiteral(".local/share/Trash"), "a file where the Trash should be");
        ProfileStore store({}, ProfileStore::Mode::headless);
        StoreUsage usage(store, Telemetry::shared(), nullptr);
        const std::optional<Profile> work = named(store, QStringLiteral("work"));
        QVERIFY(work);
        const QByteArray bashBefore = home->read(QStringLiteral(".bashrc"));
        const QByteArray zshBefore = home->read(QStringLiteral(".zshrc"));

        store.remove(*work, true);

        QVERIFY2(store.error().startsWith(QStringLiteral("Couldn't move ~/.tandrel/work to the Trash (")), qPrintable(store.error()));
        QCOMPARE(named(store, QStringLiteral("work")), work);
        QVERIFY(!forgottenHomes().contains(work->home));
        QVERIFY(QFileInfo(work->home + QStringLiteral("/.gitconfig")).isSymLink());
        QCOMPARE(home->read(QStringLiteral(".bashrc")), bashBefore);
        QCOMPARE(home->read(QStringLiteral(".zshrc")), zshBefore);
        QVERIFY(QFileInfo::exists(fishFunction()));
        QCOMPARE(deletionsCounted(), 0);

        // Once the Trash can be used, the same removal goes through.
        QVERIFY(QFile::remove(home->at(QStringLiteral(".local/share/Trash"))));
        store.setError({});
        store.remove(*work, true);
        QCOMPARE(store.error(), QString());
        QVERIFY(!named(store, QStringLiteral("work")));
        QCOMPARE(home->read(QStringLiteral(".zshrc")), zshrc);
        QCOMPARE(deletionsCounted(), 1);
    }
};

const QByteArray TestProfileRemoval::bashrc = "# the user's bash set-up\nexport EDITOR=vi\n";
const QByteArray TestProfileRemoval::zshrc = "# the user's zsh set-up\nalias ll='ls -l'";

QTEST_GUILESS_MAIN(TestProfileRemoval)
#include "test_profile_removal.moc"
