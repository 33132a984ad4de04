#pragma once

#include "store/profile_store.h"

#include <QFileInfo>

// Sets a store's live state as a scan would, for tests that need a state no real scan
// gives them. Each call makes the profiles' states and signals as a scan's result does.
class StoreTestSeam
{
public:
    explicit StoreTestSeam(ProfileStore &store) : m_store(store) {}

    void setAuth(const QHash<QUuid, AgyAuth> &auth, bool mainKeyringLocked = false)
    {
        m_store.setAuth(auth, mainKeyringLocked);
    }
    void setRunning(const SessionScan::Scan &sessions, const QSet<QUuid> &desktopOpen, const QSet<QUuid> &ideOpen)
    {
        m_store.setRunning(sessions, desktopOpen, ideOpen);
    }
    void setSessions(const QHash<QString, int> &sessions) { m_store.setSessions(sessions); }
    void setSessionDetails(const QHash<QString, QList<SessionScan::Session>> &details) { m_store.setSessionDetails(details); }
    void setDesktopOpen(const QSet<QUuid> &ids) { m_store.setDesktopOpen(ids); }
    void setIdeOpen(const QSet<QUuid> &ids) { m_store.setIdeOpen(ids); }
    void setDesktopInstalled(bool installed) { m_store.setDesktopInstalled(installed); }
    void setIdeInstalled(bool installed) { m_store.setIdeInstalled(installed); }
    void setPins(const QList<PinsFile::Pin> &pins) { m_store.setPins(pins, {}); }
    // Pins as a refresh reads them, with which of their folders are gone as it finds them.
    void setPinsAsFound(const QList<PinsFile::Pin> &pins)
    {
        QSet<QString> gone;
        for (const PinsFile::Pin &pin : pins)
            if (!QFileInfo(pin.folder).isDir())
                gone.insert(pin.folder);
        m_store.setPins(pins, gone);
    }

private:
    ProfileStore &m_store;
};
