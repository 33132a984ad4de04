// Creating, removing, signing out and editing profiles.
#include "core/paths.h"
#include "core/pins_file.h"
#include "core/preference_store.h"
#include "core/profile_error.h"
#include "core/profile_name.h"
#include "store/profile_store.h"

#include <QFileInfo>
#include "store/background_task.h"

#include <QPromise>

namespace {

QStringList namesOf(const QList<Profile> &profiles)
{
    QStringList names;
    for (const Profile &p : profiles)
        names.append(p.name);
    return names;
}

}

QFuture<void> ProfileStore::create(const NewProfile &spec)
{
    // A bad name is refused before any folder is made, and comes back as a failed future, so
    // callers handle both kinds of failure in one place.
    if (const auto message = validateProfileName(spec.name, namesOf(m_profiles)))
        return QtFuture::makeExceptionalFuture(ProfileError(*message));

    const auto append = [this, spec](const QString &home) {
        Profile profile;
        profile.id = QUuid::createUuid();
        profile.name = spec.name;
        profile.color = spec.color;
        profile.home = home;
        profile.origin = ProfileOrigin::tandrel;
        profile.createdAt = wholeSecondsNow();
        change([&profile](QList<Profile> &list) {
            // A run at the same moment may have found the new folder already: that record
            // becomes this profile and keeps the id the other run handed out.
            const QString standardHome = Paths::standardizedPath(profile.home);
            for (Profile &p : list)
                if (!p.isMain() && Paths::standardizedPath(p.home) == standardHome) {
                    // The id is taken over before the record is overwritten. As profile is
                    // captured by reference, the selection and the signal after the change use
                    // that id too.
                    profile.id = p.id;
                    p = profile;
                    return;
                }
            list.append(profile);
        });
        setSelection(profile.id);
        refreshAuth();
        emit profileCreated(profile.id);
    };

    // Shared because a QPromise cannot be copied, and both callbacks need it.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // While this is above zero, the watch on the profiles root puts off its refresh. Each callback
    // takes it down once, whether the creation worked or not.
    ++m_creations;
    m_repository->makeHome(
        spec.name, spec.share, spec.zshAlias, this,
        [this, append, promise](const QString &home) {
            --m_creations;
            m_repository->remember(home);
            append(home);
            // Finished last, so whoever waits on the future finds the profile already in the list
            // and selected.
            promise->finish();
        },
        [this, promise](std::exception_ptr failure) {
            --m_creations;
            promise->setException(failure);
            promise->finish();
        });
    return promise->future();
}

void ProfileStore::quitRunning(const Profile &profile)
{
    using AntigravityDesktop::Kind;
    // Goes by the open sets of the last applied scan, so a program started since then is not asked
    // to quit.
    for (const Kind kind : {Kind::app, Kind::ide}) {
        const bool open = kind == Kind::app ? m_desktopOpen.contains(profile.id) : m_ideOpen.contains(profile.id);
        if (!open)
            continue;
        m_launcher->quit(profile, kind);
        QTimer::singleShot(0, this, [this] { refreshRunningSoon(); });
    }
}

void ProfileStore::remove(Profile profile, bool moveToTrash)
{
    if (profile.isMain())
        return;
    quitRunning(profile);
    const bool trash = moveToTrash;

    // Pins name the profile by id: they go with it, through the script that owns them.
    const QStringList pinned = PinsFile::foldersOf(m_scanner->pins(), profile.id);
    if (!pinned.isEmpty()) {
        const Removal removal{profile.id, profile.name, profile.home, trash, pinned};
        runInBackground(this, [removal, launcher = m_launcher, repository = m_repository] {
            return dropPins(removal, *launcher, *repository);
        }, [this, profile](const QString &failure) {
            readPinsNow();
            if (!failure.isEmpty()) {
                // Nothing of the removal happened, so the user can try again.
                setError(failure);
                return;
            }
            finishRemoval(profile);
        });
        return;
    }

    if (trash) {
        try {
            m_repository->moveToTrash(profile.home);
        } catch (const ProfileError &failure) {
            // Nothing else of the removal happens, so the user can try again.
            setError(failure.description());
            return;
        }
    }
    finishRemoval(profile);
}

void ProfileStore::finishRemoval(const Profile &profile)
{
    // Counted once nothing can stop the removal: a failed move is tried again, and counts then.
    emit profileRemoved(profile.id);

    m_repository->forget(profile.home);

    // The selection moves to the first profile when it was this one.
    const QUuid id = profile.id;
    change([id](QList<Profile> &list) { list.removeIf([&](const Profile &p) { return p.id == id; }); });
}

void ProfileStore::signOut(Profile profile)
{
    if (profile.isMain())
        return;
    quitRunning(profile);
    const QString home = profile.home;
    // Runs on the next turn of the event loop, after the quit requests were made. The sign-in
    // state is read again once the work is done.
    QTimer::singleShot(0, this, [this, home] {
        runInBackground(this, [launcher = m_launcher, home] { launcher->signOut(home); }, [this] { refreshAuth(); });
    });
}

void ProfileStore::linkShared(const Profile &profile)
{
    if (profile.isMain())
        return;
    m_launcher->linkShared(profile.home);
    refresh();
}

QStringList ProfileStore::sharedItems(const Profile &profile) const
{
    return m_launcher->sharedItems(profile.home);
}

void ProfileStore::setBarHidden(Profile profile, bool hidden)
{
    // Shown is stored as no value rather than false, so toggling goes from empty to true and back
    // to empty.
    if (hidden)
        profile.barHidden = true;
    else
        profile.barHidden.reset();
    update(std::move(profile));
}

void ProfileStore::toggleBarHidden(const Profile &profile)
{
    setBarHidden(profile, !profile.barHidden.value_or(false));
}

void ProfileStore::update(Profile profile)
{
    if (!profileWithId(profile.id))
        return;
    // The whole record is replaced, so start from a current copy: an old one would also put back
    // an earlier lastLaunched, for example.
    change([&profile](QList<Profile> &list) {
        const auto it = std::find_if(list.begin(), list.end(), [&](const Profile &p) { return p.id == profile.id; });
        if (it != list.end())
            *it = profile;
    });
}
