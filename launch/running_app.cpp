#include "launch/antigravity_desktop.h"

#include "core/paths.h"
#include "launch/antigravity_programs.h"
#include "platform/file_lock_query.h"
#include "platform/process_table.h"

#include <QFileInfo>

namespace AntigravityDesktop {

namespace {
// Generations a program's own processes may stack up (an Electron program: main process,
// zygote, its forks, their children); a bound so that a damaged table cannot hold us.
constexpr int maxOwnGenerations = 8;

// The lock may be held by one of the program's own helpers, started from its executable
// (an Electron program keeps its storage in a "--type=…" child). The process to address is
// the topmost one that still belongs to the install: the program's main process.
pid_t topmostOfProgram(pid_t member, const QString &program)
{
    for (int step = 0; step < maxOwnGenerations; ++step) {
        const pid_t parent = ProcessTable::parent(member).value_or(0);
        if (parent <= 1 || !Programs::belongsTo(ProcessTable::executable(parent), program))
            break;
        member = parent;
    }
    return member;
}
}

std::optional<RunningApp> runningApp(const QString &folder, Kind kind)
{
    const QString data = Paths::standardizedPath(folder);
    // Most profiles never opened this program: one stat instead of a failed open per lock
    // file, for every profile on every refresh (most of what an idle refresh cycle costs).
    if (!QFileInfo(data).isDir())
        return std::nullopt;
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
                return RunningApp{topmostOfProgram(candidate, **program), kind, **program, data};
            candidate = ProcessTable::parent(candidate).value_or(0);
        }
    }
    return std::nullopt;
}

}
