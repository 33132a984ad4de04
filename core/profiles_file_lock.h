#pragma once

#include "core/file_lock.h"

#include <QString>

// Held around every read-modify-write of the profiles file, so that runs at the same moment
// (the app, `--status`, a profile being created) each see what the other wrote and agree on
// one record per folder.
class ProfilesFileLock
{
public:
    ProfilesFileLock();

    // False when the lock could not be had in time (a holder that hangs) or made at all;
    // the work then goes on without it, as it did before there was a lock.
    bool held() const { return m_lock.isHeld(); }

    static QString path();
    // How long a caller waits for another holder; callers are on the main thread.
    static constexpr int waitMs = 1000;

private:
    FileLock m_lock;
};
