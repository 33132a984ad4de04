#pragma once

#include "core/profile.h"
#include "store/profile_store.h"
#include "ui/profiles/profile_entry.h"
#include "ui/profiles/profile_roles.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QVariant>
#include <array>

// The store's profiles with their live state, one row per profile in the store's order.
// The app makes one (SharedProfileList) that every view reads, the bar and the tray through
// filters.
// Rows change in place: a scan that lights one dot emits dataChanged for that row and the
// roles that changed; list changes insert, remove or move rows. The model never resets
// after it is first filled, so delegates keep their state (hover, open menus) across scans.

class ProfileListModel : public QAbstractListModel, public ProfileRoles
{
    Q_OBJECT
    Q_PROPERTY(ProfileStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    // The selected row as one typed object; null when nothing is selected.
    Q_PROPERTY(ProfileEntry *selected READ selected NOTIFY selectedChanged)

public:

    explicit ProfileListModel(QObject *parent = nullptr);
    explicit ProfileListModel(ProfileStore *store, QObject *parent = nullptr);
    ProfileStore *store() const { return m_store; }
    void setStore(ProfileStore *store);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int selectedIndex() const;
    ProfileEntry *selected() const { return m_selected; }
    Q_INVOKABLE int indexOfId(const QString &profileId) const;
    // One role of one row by its QML name, for views outside a delegate.
    Q_INVOKABLE QVariant value(int row, const QString &roleName) const;

signals:
    void storeChanged();
    void countChanged();
    void selectedIndexChanged();
    void selectedChanged();

private:
    struct Entry {
        QUuid id;
        Row row;
    };

    Row buildRow(const Profile &profile, const ProfileState &state) const;
    // Brings one row to its profile and state; dataChanged for the roles that differ.
    void syncRow(int row, const Profile &profile);
    void sync();
    void syncStates(const QList<QUuid> &ids);
    void followSelection();
    void lookUpSessionWindows();

    QPointer<ProfileStore> m_store;
    // Terminal windows of the profiles' sessions, looked up once per change of them.
    QList<SessionScan::Session> m_windowsLookedUpFor;
    QHash<qint64, quint32> m_sessionWindows;
    QList<Entry> m_entries;
    int m_selectedIndex = -1;
    QPointer<ProfileEntry> m_selected;
};
