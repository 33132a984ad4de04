#include "platform/process_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readProcFile(pid_t pid, const char *name)
{
    // /proc files report size 0, so read until the end rather than trusting QFile::size.
    const QByteArray path = "/proc/" + QByteArray::number(pid) + '/' + name;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray data;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        data.append(buffer, n);
    }
    ::close(fd);
    return data;
}

QStringList splitNulSeparated(const QByteArray &data)
{
    QStringList parts;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\0', start);
        if (end < 0)
            end = data.size();
        parts.append(QString::fromLocal8Bit(data.constData() + start, end - start));
        start = end + 1;
    }
    return parts;
}

}

namespace ProcessTable {

QList<pid_t> allPids()
{
    QList<pid_t> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        if (ok && pid > 0)
            pids.append(pid_t(pid));
    }
    return pids;
}

std::optional<uid_t> owner(pid_t pid)
{
    struct stat info {};
    const QByteArray path = "/proc/" + QByteArray::number(pid);
    if (::stat(path.constData(), &info) != 0)
        return std::nullopt;
    return info.st_uid;
}

QString executable(pid_t pid)
{
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

QStringList arguments(pid_t pid)
{
    return splitNulSeparated(readProcFile(pid, "cmdline"));
}

QStringList environment(pid_t pid)
{
    return splitNulSeparated(readProcFile(pid, "environ"));
}

std::optional<pid_t> parent(pid_t pid)
{
    // Fields after the command name, which sits in parentheses and may itself hold ") ".
    const QByteArray stat = readProcFile(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    bool ok = false;
    const int ppid = fields.at(1).toInt(&ok);
    return ok ? std::optional<pid_t>(pid_t(ppid)) : std::nullopt;
}

bool terminate(pid_t pid)
{
    return pid > 0 && ::kill(pid, SIGTERM) == 0;
}

}
