#include "core/outside_file.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OutsideFile {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    const int fd;
};

}

Read read(const QString &path, qint64 cap)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, for good.
    // O_NOCTTY: a terminal device in the file's place must not become our controlling one.
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.fd < 0)
        return {errno == ENOENT || errno == ENOTDIR ? Status::missing : Status::unreadable, {}};
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return {Status::unreadable, {}};
    if (!S_ISREG(info.st_mode))
        return {Status::notRegular, {}};
    if (info.st_size > cap)
        return {Status::tooBig, {}};

    // The size is only a hint (/proc reports 0, a file may grow while it is read): read up to
    // one byte past the cap to tell a full file from a larger one.
    QByteArray bytes;
    bytes.resize(qsizetype(info.st_size > 0 ? info.st_size : 4096));
    qsizetype total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > cap)
                return {Status::tooBig, {}};
            bytes.resize(qsizetype(std::min<qint64>(cap + 1, std::max<qint64>(2 * qint64(total), 4096))));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + total, size_t(bytes.size() - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {Status::unreadable, {}};
        if (n == 0)
            break;
        total += n;
    }
    if (total > cap)
        return {Status::tooBig, {}};
    bytes.truncate(total);
    return {Status::ok, bytes};
}

QString problem(Status status)
{
    switch (status) {
    case Status::ok:
        return QStringLiteral("was read");
    case Status::missing:
        return QStringLiteral("does not exist");
    case Status::notRegular:
        return QStringLiteral("is not a regular file");
    case Status::tooBig:
        return QStringLiteral("is too large to be what it should be");
    case Status::unreadable:
        break;
    }
    return QStringLiteral("cannot be read");
}

}
