#pragma once

#include "core/profile.h"
#include "core/profiles_file_lock.h"

#include <QObject>
#include <QPair>
#include <QSet>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// Where the profile list and the profiles' homes are kept: the profiles file beside the folders of
// the profiles root, or memory for a demo run, which leaves the disk alone. Chosen once at start-up;
// the store never asks which one it has.
class ProfileRepository
{
public:
    virtual ~ProfileRepository() = default;

    // The file the list is kept in; none when it is kept in memory.
    virtual std::optional<QString> file() const = 0;
    // Held around a read, change and write of the list, so that runs at the same moment agree;
    // none when nothing else can write it.
    virtual std::unique_ptr<ProfilesFileLock> lock() const = 0;
    // Copies of writes killed halfway; called with the lock held.
    virtual void removeStaleCopies() const = 0;
    // The list as kept now; none when nothing readable is kept (an unreadable file is set aside
    // when asked, so that the next write does not lose it for good).
    virtual std::optional<QList<Profile>> read(bool setAsideUnreadable) const = 0;
    virtual void write(const QList<Profile> &profiles) = 0;
    // The record a profile keeps where it lives, for a home the list does not hold (the list was
    // lost or damaged); none when nothing is kept there.
    virtual std::optional<Profile> keptIdentity(const QString &home, bool isMain) const
    {
        Q_UNUSED(home)
        Q_UNUSED(isMain)
        return std::nullopt;
    }
    // Drops the records whose home has gone from the profiles root.
    virtual void dropRemovedHomes(QList<Profile> &list) const = 0;
    // The folders of the profiles root (folder name, standardized path) that were not removed
    // as profiles, leaving out the standardized homes in `known`.
    virtual QList<QPair<QString, QString>> foundHomes(const QSet<QString> &known) const = 0;

    // Makes a new profile's home and hands its path to `made` (or the failure to `failed`) on the
    // context's thread, once it is there.
    using HomeMade = std::function<void(const QString &home)>;
    using Failed = std::function<void(std::exception_ptr failure)>;
    virtual void makeHome(const QString &name, bool share, bool shellShortcut, QObject *context, HomeMade made,
                          Failed failed) const = 0;
    // A removed profile's home is not taken in again as found; one made anew is.
    virtual void forget(const QString &home) = 0;
    virtual void remember(const QString &home) = 0;
    // Moves a removed profile's home to the Trash, and takes out the shell shortcuts that led
    // into it; false when there was none to move. Throws ProfileError when it cannot (the
    // shortcuts then stay).
    virtual bool moveToTrash(const QString &home) = 0;
};
