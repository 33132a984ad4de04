#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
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

// The argument vector, first word included; empty when it cannot be read.
QStringList arguments(pid_t pid);

// NAME=value entries; empty when it cannot be read (another user's process, for one).
QStringList environment(pid_t pid);

std::optional<pid_t> parent(pid_t pid);

// Polite termination (SIGTERM). False when the signal could not be sent.
bool terminate(pid_t pid);

}
