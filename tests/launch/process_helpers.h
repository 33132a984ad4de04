#pragma once

#include "platform/process_table.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

// Small process-table helpers shared by the launch tests.
namespace TestProcesses {

// Gone, or a zombie nobody has reaped yet: either way it runs no more. Only "no such process"
// counts as gone: a read that fails for another reason (out of descriptors, say) says nothing,
// and taking it for gone made a check pass once and fail on the next look.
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

// The process's stat line, or why it could not be read: for a failure message.
inline QByteArray describe(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return "pid " + QByteArray::number(pid) + ": " + stat.errorString().toUtf8();
    return stat.readAll().trimmed();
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

// Kills every process running an executable below folder.
inline void killEverythingUnder(const QString &folder)
{
    const QString prefix = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    if (prefix.size() < 2)
        return;
    for (pid_t pid : ProcessTable::allPids())
        if (ProcessTable::executable(pid).startsWith(prefix))
            ::kill(pid, SIGKILL);
}

}
