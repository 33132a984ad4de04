#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>

class ProfileStore;

// One desktop notification for each agy session that runs in a folder pinned to another
// profile, through the freedesktop Notifications service on the given bus. Nothing is sent while
// the user has them switched off, and nothing when no notification server runs (none is started
// for it). A session is told of once, however long it stays where it is.
class WrongAccountNotifier : public QObject
{
    Q_OBJECT

public:
    WrongAccountNotifier(ProfileStore &store, QDBusConnection bus, QObject *parent = nullptr);

private:
    void look();

    ProfileStore &m_store;
    QDBusConnection m_bus;
    QSet<QString> m_told; // the mismatched sessions seen, by pid and start, while they last
};
