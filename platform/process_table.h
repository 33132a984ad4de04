#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <sys/types.h>

// The process table: what the system knows about running processes.
// Linux reads /proc; every call tolerates a process that vanished meanwhile.
namespace ProcessTable {

QList<pid_t> allPids();

// Real user id the process runs as.
std::optional<uid_t> owner(pid_t pid);

// Absolute path of the running executable, empty when it cannot be read.
QString executable(pid_t pid);

// The kernel's short name of the process: the last component of the file it was started
// from (not resolved through links), at most 15 bytes on Linux. Empty when it cannot be read.
QByteArray shortName(pid_t pid);

// The argument vector, first word included; empty when it cannot be read.
QStringList arguments(pid_t pid);

// NAME=value entries; empty when it cannot be read (another user's process, for one).
QStringList environment(pid_t pid);

std::optional<pid_t> parent(pid_t pid);

// A process's working folder as the kernel names it: bytes, which need not be UTF-8.
struct WorkingFolder {
    QByteArray path;      // without the kernel's " (deleted)" when removed
    bool removed = false; // the folder was removed while the process worked in it
};
// Nothing when it cannot be read (another user's process, one that has ended).
std::optional<WorkingFolder> workingFolder(pid_t pid);

// When the process started, in clock ticks after boot (the kernel's starttime). With the pid
// it names one process: a reused pid comes with another start.
std::optional<quint64> startTicks(pid_t pid);

// Seconds since the epoch at which the system booted; nothing when it cannot be read.
std::optional<qint64> bootTime();

// Clock ticks per second, the unit of startTicks.
qint64 ticksPerSecond();

// Polite termination (SIGTERM). False when the signal could not be sent.
bool terminate(pid_t pid);

// One pass over the whole table at the least cost per process, for scans that run often:
// calls visit with every process whose short name could be read, but the kernel's own threads.
// The view is only valid during the call; read anything more only for the processes that matter.
void forEachProcess(const std::function<void(pid_t pid, QByteArrayView shortName)> &visit);

}
