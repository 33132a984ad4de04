#pragma once

#include "store/profile_repository.h"

#include <sys/stat.h>

// The profiles file, the forgotten homes and the folders of the profiles root.
class FileProfileRepository : public ProfileRepository
{
public:
    std::optional<QString> file() const override;
    std::unique_ptr<ProfilesFileLock> lock() const override;
    void removeStaleCopies() const override;
    std::optional<QList<Profile>> read(bool setAsideUnreadable) const override;
    void write(const QList<Profile> &profiles) override;
    std::optional<Profile> keptIdentity(const QString &home, bool isMain) const override;
    void dropRemovedHomes(QList<Profile> &list) const override;
    QList<QPair<QString, QString>> foundHomes(const QSet<QString> &known) const override;
    void makeHome(const QString &name, bool share, bool shellShortcut, QObject *context, HomeMade made,
                  Failed failed) const override;
    void forget(const QString &home) override;
    void remember(const QString &home) override;
    bool moveToTrash(const QString &home) override;

private:
    // The last file read, by what stat says of it: the status stream rereads it on every tick.
    struct LastRead {
        dev_t device;
        ino_t inode;
        off_t size;
        timespec modified;
        timespec changed;
        QList<Profile> profiles;
    };
    mutable std::optional<LastRead> m_lastRead;
};
