#pragma once

#include <QLockFile>

// Held around every read-modify-write of the profiles file, so that runs at the same moment
// (the app, `--status`, a profile being created) each see what the other wrote and agree on
// one record per folder. Advisory: a lock file beside the profiles file.
class ProfilesFileLock
{
public:
    ProfilesFileLock();
    ~ProfilesFileLock();
    ProfilesFileLock(const ProfilesFileLock &) = delete;
    ProfilesFileLock &operator=(const ProfilesFileLock &) = delete;

    // False when the lock could not be had in time (a holder that hangs) or made at all;
    // the work then goes on without it, as it did before there was a lock.
    bool held() const { return m_held; }

    static QString path();

private:
    QLockFile m_file;
    bool m_held = false;
};
