// One pass over the process table, with the rules of session_rules.cpp applied per process.
#include "status/session_scan.h"

#include "core/shown_path.h"
#include "platform/process_table.h"

#include <QUtf8StringView>

#include <algorithm>
#include <limits>
#include <utility>
#include <unistd.h>

namespace {

bool hasNonSpace(QByteArrayView text)
{
    for (const char c : text) {
        if (c != ' ')
            return true;
    }
    return false;
}

}

namespace SessionScan {

namespace {

// Calls counted(pid, home) for every process that counts as an agy session of that HOME.
template<typename Counted>
void forEachSession(Counted counted)
{
    // Another user's environment cannot be read, so their agy would wrongly count for our
    // main profile: only our own processes take part.
    const uid_t currentUser = ::getuid();
    // The name is the kernel's short name, what `ps -o comm=` prints: the name a program was
    // started under, so an `agy` link to a versioned file counts and a `magy` link to agy does
    // not. Each process is one line, so a line break inside a value cannot forge another line.
    ProcessTable::forEachProcess([&](pid_t pid, QByteArrayView name) {
        // The line's first word comes from the name unless the name is blank; only lines that
        // can still be an agy session cost a read of arguments and environment.
        const bool nameIsFirstWord = hasNonSpace(name);
        if (nameIsFirstWord && !isAgyLine(name))
            return;
        if (ProcessTable::owner(pid) != currentUser)
            return;
        // A process that has ended, reaped or not, has no command line left: not a session,
        // even while its name still shows.
        const QStringList arguments = ProcessTable::arguments(pid);
        if (arguments.isEmpty())
            return;
        if (!nameIsFirstWord && !isAgyLine(listingLine(name, arguments, {})))
            return;
        const QStringList environment = ProcessTable::environment(pid);
        // No environment either means none was given or that it ended meanwhile; only the first
        // counts for realHome.
        if (environment.isEmpty() && ProcessTable::arguments(pid).isEmpty())
            return;
        const QString line = listingLine(name, arguments, environment);
        if (const std::optional<QString> home = sessionHome(line))
            counted(pid, *home);
    });
}

}

QHash<QString, int> agySessions()
{
    QHash<QString, int> counts;
    forEachSession([&counts](pid_t, const QString &home) { ++counts[home]; });
    return counts;
}

Scan agySessionsWithDetail()
{
    Scan scan;
    std::optional<qint64> boot;
    bool bootRead = false;
    forEachSession([&](pid_t pid, const QString &home) {
        ++scan.counts[home];
        Session session;
        session.pid = pid;
        if (const auto folder = ProcessTable::workingFolder(pid)) {
            session.folder = shownPath(folder->path);
            session.folderRemoved = folder->removed;
        }
        if (const std::optional<quint64> ticks = ProcessTable::startTicks(pid)) {
            session.startTicks = *ticks;
            if (!bootRead) {
                boot = ProcessTable::bootTime();
                bootRead = true;
            }
            if (boot)
                session.since = QDateTime::fromSecsSinceEpoch(
                    *boot + qint64(*ticks) / ProcessTable::ticksPerSecond(), Qt::UTC);
        }
        scan.sessions[home].append(session);
    });
    for (QList<Session> &sessions : scan.sessions)
        sortOldestFirst(sessions);
    return scan;
}

void sortOldestFirst(QList<Session> &sessions)
{
    // An unknown start (0: the process ended before it was read) goes last, not first.
    const auto start = [](const Session &s) { return s.startTicks ? s.startTicks : std::numeric_limits<quint64>::max(); };
    std::sort(sessions.begin(), sessions.end(), [&start](const Session &a, const Session &b) {
        return std::pair(start(a), a.pid) < std::pair(start(b), b.pid);
    });
}

}
