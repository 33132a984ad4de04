/*
 * Asks the kernel, without taking a lock, which other process holds a POSIX record lock on a file.
 */
#include "platform/file_lock_query.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace FileLocks {

std::optional<pid_t> writeLockHolder(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct flock query {};
    // Probing as a writer conflicts with shared locks too, so the pid returned may belong to a
    // reader.
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    query.l_start = 0;
    query.l_len = 0; // to the end of the file
    const int result = ::fcntl(fd, F_GETLK, &query);
    ::close(fd);
    if (result != 0 || query.l_type == F_UNLCK)
        return std::nullopt;
    return query.l_pid;
}

}
