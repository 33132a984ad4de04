#include "launch/antigravity_desktop.h"

#include "core/paths.h"
#include "launch/antigravity_programs.h"
#include "platform/process_table.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <unistd.h>

namespace AntigravityDesktop {

namespace {
constexpr int languageServerGraceMs = 6000;

// An orphan is adopted by the first process, or on a systemd desktop by the user's service
// manager, which takes in the orphans of the session as a subreaper.
bool isAdopter(pid_t pid)
{
    return pid == 1 || QFileInfo(ProcessTable::executable(pid)).fileName() == QLatin1String("systemd");
}

// The HOME the process sees (the first entry, as getenv finds it), standardized; compared
// as a whole, so that the home of "work" does not match that of "work x".
std::optional<QString> homeOf(const QStringList &environment)
{
    for (const QString &entry : environment)
        if (entry.startsWith(QLatin1String("HOME=")))
            return Paths::standardizedPath(entry.mid(5));
    return std::nullopt;
}

void terminateOrphans(const QString &home)
{
    for (pid_t pid : orphanLanguageServers(home))
        ProcessTable::terminate(pid);
}

// Waits on the application's thread, then scans and signals on a pool thread, so neither
// the caller nor a pool thread is held for the grace period.
void scheduleLanguageServerCleanUp(const QString &home)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    auto schedule = [home, application] {
        QTimer::singleShot(languageServerGraceMs, Qt::PreciseTimer, application,
                           [home] { (void)QtConcurrent::run([home] { terminateOrphans(home); }); });
    };
    if (QThread::currentThread() == application->thread())
        schedule();
    else
        QMetaObject::invokeMethod(application, schedule, Qt::QueuedConnection);
}
}

void quit(const Profile &profile, Kind kind)
{
    if (const std::optional<RunningApp> running = runningApp(dataFolder(profile, kind), kind))
        ProcessTable::terminate(running->pid);
    if (!profile.isMain())
        scheduleLanguageServerCleanUp(Paths::standardizedPath(profile.home));
}

QList<pid_t> orphanLanguageServers(const QString &standardizedHome)
{
    const uid_t self = ::getuid();
    QList<pid_t> pids = ProcessTable::allPids();
    std::sort(pids.begin(), pids.end());
    QList<pid_t> found;
    for (pid_t pid : pids) {
        const QString command = ProcessTable::arguments(pid).join(QLatin1Char(' '));
        if (!command.contains(QLatin1String(Programs::languageServerMarker)))
            continue;
        const std::optional<pid_t> parent = ProcessTable::parent(pid);
        if (!parent || !isAdopter(*parent))
            continue;
        // Another user's server is never ours to end, whatever its HOME says.
        if (ProcessTable::owner(pid) != self)
            continue;
        if (homeOf(ProcessTable::environment(pid)) == standardizedHome)
            found.append(pid);
    }
    return found;
}

}
