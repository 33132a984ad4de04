#pragma once

#include "platform/process_table.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <csignal>
#include <sys/types.h>

// Small process-table helpers shared by the launch tests.
namespace TestProcesses {

// Gone, or a zombie nobody has reaped yet: either way it runs no more.
inline bool isGone(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) == "Z";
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
