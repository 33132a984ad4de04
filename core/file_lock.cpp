#include "core/file_lock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FileLock::FileLock(const QString &path) : m_path(path) {}

FileLock::~FileLock()
{
    unlock();
}

FileLock::Result FileLock::tryLock()
{
    if (m_held)
        return Result::held;
    if (m_fd < 0) {
        const QByteArray name = QFile::encodeName(m_path);
        // Not inherited by the programs the app starts, which would otherwise keep the lock
        // after the app ends. Non-blocking, so a FIFO put in its place cannot hold the open.
        const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | flags, 0600);
        if (m_fd < 0 && errno == EACCES)
            m_fd = ::open(name.constData(), O_RDONLY | flags); // flock needs no write access
        if (m_fd < 0)
            return Result::failed;
        // A FIFO, device or folder in the lock's place is no lock file: refused rather than
        // locked, as it may be anyone's.
        struct stat info {};
        if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(m_fd);
            m_fd = -1;
            return Result::failed;
        }
    }
    int status;
    do
        status = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (status != 0 && errno == EINTR);
    if (status == 0) {
        m_held = true;
        return Result::held;
    }
    return errno == EWOULDBLOCK ? Result::busy : Result::failed;
}

FileLock::Result FileLock::lock(int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    int stepMs = 2;
    for (;;) {
        const Result result = tryLock();
        if (result != Result::busy || deadline.hasExpired())
            return result;
        QThread::msleep(ulong(std::min<qint64>(stepMs, std::max<qint64>(deadline.remainingTime(), 1))));
        stepMs = std::min(stepMs * 2, 50);
    }
}

void FileLock::unlock()
{
    if (m_fd >= 0)
        ::close(m_fd); // drops the lock with the descriptor
    m_fd = -1;
    m_held = false;
}
