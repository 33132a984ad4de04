#pragma once

#include <QString>

// An exclusive lock held through an open descriptor (flock). The kernel drops it when its
// holder ends in any way, killed included, so whatever the lock file holds (nothing, text
// of another program, a pid of a process long gone) never matters, and no crash can leave a
// lock that blocks the next run. The file itself is kept: removing it would let two holders
// lock two different files of one name.
class FileLock
{
public:
    enum class Result { held, busy, failed };

    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock without waiting: busy while another holder has it; failed when the
    // file cannot be opened (a missing or read-only folder).
    Result tryLock();
    // Tries again for up to waitMs, in short steps.
    Result lock(int waitMs);
    void unlock();
    bool isHeld() const { return m_held; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_held = false;
};
