#pragma once

#include "platform/process_table.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

// Small process-table helpers shared by the launch tests.
namespace TestProcesses {

// Gone, or a zombie nobody has reaped yet: either way it runs no more. Only "no such process"
// counts as gone: a read that fails for another reason (out of descriptors, say) says nothing
// about the process.
inline bool isGone(pid_t pid)
{
    const QByteArray path = QStringLiteral("/proc/%1/stat").arg(pid).toLatin1();
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ESRCH;
    char text[512];
    ssize_t size;
    do
        size = ::read(fd, text, sizeof text);
    while (size < 0 && errno == EINTR);
    const int readError = size < 0 ? errno : 0;
    ::close(fd);
    if (size <= 0)
        return readError == ESRCH;
    const QByteArrayView stat(text, size);
    const qsizetype close = stat.lastIndexOf(')');
    return close >= 0 && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// A descriptor that follows the process itself; -1 when it is gone. Through syscall(): the
// C library's wrapper lacks C linkage in Debian 12's headers.
inline int openPidfd(pid_t pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

// Whether the process behind pidfd ends (a zombie counts) within ms. A pidfd follows the
// process itself, so neither a reused pid nor a misread of /proc can answer for it.
inline bool endsWithin(int pidfd, int ms)
{
    pollfd watch{pidfd, POLLIN, 0};
    int ready;
    do
        ready = ::poll(&watch, 1, ms);
    while (ready < 0 && errno == EINTR);
    return ready == 1;
}

// Processes whose first argument is exactly path.
inline QList<pid_t> startedAs(const QString &path)
{
    QList<pid_t> found;
    for (pid_t pid : ProcessTable::allPids())
        if (ProcessTable::arguments(pid).value(0) == path && !isGone(pid))
            found.append(pid);
    return found;
}

// Kills every process running an executable below folder. With a home, only those whose HOME
// lies in it: the fixtures are shared, and a test running beside this one has its own.
inline void killEverythingUnder(const QString &folder, const QString &home = {})
{
    const QString prefix = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    if (prefix.size() < 2)
        return;
    const QString homePrefix = QStringLiteral("HOME=") + QFileInfo(home).canonicalFilePath();
    const auto inHome = [&homePrefix](pid_t pid) {
        for (const QString &entry : ProcessTable::environment(pid))
            if (entry == homePrefix || entry.startsWith(homePrefix + QLatin1Char('/')))
                return true;
        return false;
    };
    for (pid_t pid : ProcessTable::allPids())
        if (ProcessTable::executable(pid).startsWith(prefix) && (home.isEmpty() || inHome(pid)))
            ::kill(pid, SIGKILL);
}

}
