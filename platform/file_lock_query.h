#pragma once

#include <QString>
#include <optional>
#include <sys/types.h>

namespace FileLocks {

// The process holding a lock on the file that would conflict with a write lock over the
// whole file (F_GETLK). None when the file cannot be opened, the query fails or nothing
// conflicts. Locks held by the calling process itself never conflict.
std::optional<pid_t> writeLockHolder(const QString &path);

}
