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

namespace AntigravityDesktop {

namespace {
constexpr int languageServerGraceMs = 6000;

// An orphan is adopted by the first process, or on a systemd desktop by the user's service
// manager, which takes in the orphans of the session as a subreaper.
bool isAdopter(pid_t pid)
{
    return pid == 1 || QFileInfo(ProcessTable::executable(pid)).fileName() == QLatin1String("systemd");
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
    // Each process's line is its command line followed by its environment, so that HOME is
    // matched as one whole entry: " HOME=<home> " with the space after it.
    const QString homeEntry = QStringLiteral(" HOME=") + standardizedHome + QLatin1Char(' ');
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
        const QString line = command + QLatin1Char(' ') + ProcessTable::environment(pid).join(QLatin1Char(' '));
        if (line.contains(homeEntry))
            found.append(pid);
    }
    return found;
}

}
