#include "launch/antigravity_desktop.h"

#include "core/paths.h"
#include "launch/antigravity_programs.h"
#include "platform/file_lock_query.h"
#include "platform/process_table.h"

namespace AntigravityDesktop {

std::optional<RunningApp> runningApp(const QString &folder, Kind kind)
{
    const QString data = Paths::standardizedPath(folder);
    // The installed program is looked up only once a lock is found, which keeps the
    // check for every profile on every refresh down to a few file opens.
    std::optional<std::optional<QString>> program;
    for (const QString &lockFile : Programs::lockFiles()) {
        const std::optional<pid_t> holder = FileLocks::writeLockHolder(data + QLatin1Char('/') + lockFile);
        if (!holder)
            continue;
        if (!program)
            program = appURL(kind);
        if (!*program)
            return std::nullopt; // a program we cannot find installed cannot be recognised
        // The lock may be held by a helper process of the program: walk up a few parents.
        pid_t candidate = *holder;
        for (int tried = 0; tried < 4 && candidate > 1; ++tried) {
            if (Programs::belongsTo(ProcessTable::executable(candidate), **program))
                return RunningApp{candidate, kind, **program, data};
            candidate = ProcessTable::parent(candidate).value_or(0);
        }
    }
    return std::nullopt;
}

}
