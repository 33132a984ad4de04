#pragma once

#include "store/profile_repository.h"

// A list kept in memory for the whole run: homes are named but never made, nothing is found,
// forgotten or moved, and nothing is locked, since no one else writes it.
class MemoryProfileRepository : public ProfileRepository
{
public:
    explicit MemoryProfileRepository(QList<Profile> profiles) : m_profiles(std::move(profiles)) {}

    std::optional<QString> file() const override { return std::nullopt; }
    std::unique_ptr<ProfilesFileLock> lock() const override { return nullptr; }
    void removeStaleCopies() const override {}
    std::optional<QList<Profile>> read(bool) const override { return m_profiles; }
    void write(const QList<Profile> &profiles) override { m_profiles = profiles; }
    void dropRemovedHomes(QList<Profile> &) const override {}
    QList<QPair<QString, QString>> foundHomes(const QSet<QString> &) const override { return {}; }
    // At once: there is nothing to wait for.
    void makeHome(const QString &name, bool share, bool shellShortcut, QObject *context, HomeMade made,
                  Failed failed) const override;
    void forget(const QString &) override {}
    void remember(const QString &) override {}
    bool moveToTrash(const QString &) override { return false; }

private:
    QList<Profile> m_profiles;
};
