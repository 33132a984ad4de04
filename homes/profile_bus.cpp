#include "homes/profile_bus.h"

#include "core/paths.h"
#include "homes/profile_command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// What the proxy shows a profile's programs: the desktop services they need, and no keyring.
const QStringList busRules{
    QStringLiteral("--filter"),
    QStringLiteral("--talk=org.freedesktop.portal.*"), // file chooser, opening web addresses, settings, notifications
    QStringLiteral("--talk=org.freedesktop.Notifications"),
    QStringLiteral("--talk=org.a11y.Bus"),
    QStringLiteral("--talk=org.freedesktop.FileManager1"),
    QStringLiteral("--talk=org.gtk.vfs.*"),
    QStringLiteral("--talk=ca.desrt.dconf"),
    QStringLiteral("--talk=org.freedesktop.ScreenSaver"),
    QStringLiteral("--talk=org.kde.StatusNotifierWatcher"),
};

QByteArray bytes(const QString &path)
{
    return QFile::encodeName(path);
}

// Owned by us, not a link, mode 700: a folder only this user can enter.
bool isPrivateFolder(const QString &folder)
{
    struct stat info {};
    return ::lstat(bytes(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
           && (info.st_mode & 07777) == 0700;
}

// Tandrel's folder for this login session, private to the user: the runtime folder when it is
// private, else one in the user's cache folder. Never a fixed name in a folder everyone can
// write to, which another user could make first.
QString sessionFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString base;
    if (!runtime.isEmpty() && isPrivateFolder(runtime)) {
        base = runtime + QStringLiteral("/tandrel");
    } else {
        QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
        if (!cache.startsWith(QLatin1Char('/')))
            cache = Paths::realHome() + QStringLiteral("/.cache");
        QDir().mkpath(cache + QStringLiteral("/tandrel"));
        base = cache + QStringLiteral("/tandrel/run");
    }
    ::mkdir(bytes(base).constData(), 0700);
    return isPrivateFolder(base) ? base : QString();
}

// The folder of the profile's proxy: sockets and locks live there, so a socket found there is ours.
QString busFolder(const QString &name)
{
    const QString base = sessionFolder();
    if (base.isEmpty())
        return {};
    // Each is made in turn; one that exists already is checked like a new one.
    ::mkdir(bytes(base + QStringLiteral("/bus")).constData(), 0700);
    ::mkdir(bytes(base + QStringLiteral("/bus/") + name).constData(), 0700);
    if (!isPrivateFolder(base + QStringLiteral("/bus")) || !isPrivateFolder(base + QStringLiteral("/bus/") + name))
        return {};
    return base + QStringLiteral("/bus/") + name;
}

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096);
}

// Said once per login session, not on every start. The mark holds the boot's id, since a
// folder in the cache outlives the session.
void sayOnce(const QString &key, const QString &message)
{
    const QByteArray boot = readSmallFile(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed();
    const QString folder = sessionFolder();
    const QString mark = folder + QStringLiteral("/said-") + key;
    if (!folder.isEmpty() && QFileInfo(mark).isFile() && readSmallFile(mark) == boot)
        return;
    std::fputs((message + QLatin1Char('\n')).toUtf8().constData(), stderr);
    if (!folder.isEmpty()) {
        QFile file(mark);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(boot);
    }
}

void withoutBus(const QString &reason)
{
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ProfileCommand::noSessionBus, 1);
    sayOnce(QStringLiteral("no-bus"),
            QStringLiteral("Note: %1 Programs of profiles run without the desktop's session bus, so they never see its keyring; "
                           "notifications and portals are off for them.")
                .arg(reason));
}

int openForLock(const QString &path, bool inherited)
{
    return ::open(bytes(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | (inherited ? 0 : O_CLOEXEC), 0600);
}

// flock with a deadline: the kernel has no timed flock, so it is tried again in short steps.
bool lockWithin(int fd, int operation, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, operation | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void removeMatching(const QString &folder, const QString &pattern)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({pattern}, QDir::AllEntries | QDir::System | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

bool isSocket(const QString &path)
{
    struct stat info {};
    return ::lstat(bytes(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

std::vector<char *> argv(std::vector<QByteArray> &words)
{
    std::vector<char *> pointers;
    for (QByteArray &word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

void toDevNull(int target, int flags)
{
    const int fd = ::open("/dev/null", flags | O_CLOEXEC);
    if (fd >= 0) {
        ::dup2(fd, target);
        ::close(fd);
    }
}

// Starts the keeper detached from this process (its own session, the child of no one here),
// and waits for the one line it says once the proxy is ready, or for it to end.
void startKeeper(const QString &program, const QString &folder, const QString &upstream, const QString &proxy,
                 const std::vector<int> &keptFromIt)
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return;
    std::vector<QByteArray> words{bytes(program), QByteArray(ProfileBus::keeperVerb), bytes(folder), upstream.toUtf8(), bytes(proxy)};
    std::vector<char *> keeperArgv = argv(words);
    const QByteArray file = bytes(program);
    const pid_t child = ::fork();
    if (child == 0) {
        for (const int fd : keptFromIt)
            ::close(fd);
        if (::fork() != 0)
            ::_exit(0);
        ::setsid();
        ::dup2(ready[1], STDOUT_FILENO);
        toDevNull(STDIN_FILENO, O_RDONLY);
        toDevNull(STDERR_FILENO, O_WRONLY);
        ::execv(file.constData(), keeperArgv.data());
        ::_exit(127);
    }
    ::close(ready[1]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    // One line or the end; the keeper's own bound (ten seconds for the proxy) limits the wait.
    char byte = 0;
    while (::read(ready[0], &byte, 1) == 1 && byte != '\n') {
    }
    ::close(ready[0]);
}

}

namespace ProfileBus {

void join(const QString &profileFolder, const QString &program)
{
    QString upstream = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("DBUS_STARTER_ADDRESS");
    ::unsetenv("DBUS_STARTER_BUS_TYPE");
    ::unsetenv("DBUS_SESSION_BUS_PID");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (upstream.isEmpty() && !runtime.isEmpty() && isSocket(runtime + QStringLiteral("/bus")))
        upstream = QStringLiteral("unix:path=") + runtime + QStringLiteral("/bus");
    if (upstream.isEmpty()) {
        // No desktop session to reach; the default lookup must not find one either.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ProfileCommand::noSessionBus, 1);
        return;
    }
    const QString proxy = QStandardPaths::findExecutable(QStringLiteral("xdg-dbus-proxy"));
    if (proxy.isEmpty()) {
        withoutBus(QStringLiteral("xdg-dbus-proxy is not installed (sudo apt install xdg-dbus-proxy)."));
        return;
    }
    const QString folder = busFolder(profileFolder);
    if (folder.isEmpty()) {
        withoutBus(QStringLiteral("there is no private folder for the session-bus proxy."));
        return;
    }
    const QString unreachable = QStringLiteral("the session-bus proxy of %1 could not be reached.").arg(profileFolder);
    // Inherited by the program this process becomes: its shared lock is what keeps the proxy.
    const int users = openForLock(folder + QStringLiteral("/users"), true);
    if (users < 0 || !lockWithin(users, LOCK_SH, std::chrono::seconds(30))) {
        if (users >= 0)
            ::close(users);
        withoutBus(unreachable);
        return;
    }
    const int start = openForLock(folder + QStringLiteral("/start"), false);
    if (start < 0 || !lockWithin(start, LOCK_EX, std::chrono::seconds(30))) {
        if (start >= 0)
            ::close(start);
        ::close(users);
        withoutBus(unreachable);
        return;
    }
    // The keeper holds this lock for as long as it runs; when we can share it, none runs, and
    // whatever a crashed one left is cleared before a new one starts.
    const int probe = openForLock(folder + QStringLiteral("/keeper"), false);
    if (probe >= 0 && ::flock(probe, LOCK_SH | LOCK_NB) == 0) {
        ::close(probe);
        QFile::remove(folder + QStringLiteral("/address"));
        removeMatching(folder, QStringLiteral("bus-*"));
        removeMatching(folder, QStringLiteral("ready-*"));
        startKeeper(program, folder, upstream, proxy, {users, start});
    } else if (probe >= 0) {
        ::close(probe);
    }
    const QString address = QString::fromUtf8(readSmallFile(folder + QStringLiteral("/address"))).trimmed();
    ::close(start);
    const QString prefix = QStringLiteral("unix:path=");
    if (!address.startsWith(prefix) || !isSocket(address.mid(prefix.size()))) {
        ::close(users);
        withoutBus(QStringLiteral("the session-bus proxy of %1 did not start.").arg(profileFolder));
        return;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8().constData(), 1);
}

int keep(const QStringList &arguments)
{
    if (arguments.size() != 3)
        return 2;
    const QString folder = arguments.at(0);
    const QString upstream = arguments.at(1);
    const QString proxy = arguments.at(2);
    const int alive = openForLock(folder + QStringLiteral("/keeper"), false);
    if (alive < 0 || ::flock(alive, LOCK_EX | LOCK_NB) != 0)
        return 1;
    const QString socket = folder + QStringLiteral("/bus-") + QString::number(::getpid());

    // The proxy gets the only writing end; its ready byte comes back here, and it stops as soon
    // as this keeper's reading end is gone, however the keeper ends.
    int tie[2];
    if (::pipe2(tie, O_CLOEXEC) != 0)
        return 1;
    std::vector<QByteArray> words{bytes(proxy), QByteArrayLiteral("--fd=3"), upstream.toUtf8(), bytes(socket)};
    for (const QString &rule : busRules)
        words.push_back(rule.toUtf8());
    std::vector<char *> proxyArgv = argv(words);
    const QByteArray proxyFile = bytes(proxy);
    const pid_t proxyPid = ::fork();
    if (proxyPid == 0) {
        ::dup2(tie[1], 3); // dup2 clears close-on-exec on the copy
        toDevNull(STDIN_FILENO, O_RDONLY);
        toDevNull(STDOUT_FILENO, O_WRONLY);
        toDevNull(STDERR_FILENO, O_WRONLY);
        ::execv(proxyFile.constData(), proxyArgv.data());
        ::_exit(127);
    }
    ::close(tie[1]);
    if (proxyPid < 0)
        return 1;
    pollfd waitReady{tie[0], POLLIN, 0};
    char byte = 0;
    if (::poll(&waitReady, 1, 10000) != 1 || ::read(tie[0], &byte, 1) != 1 || byte != 'x') {
        ::kill(proxyPid, SIGTERM);
        return 1;
    }
    QFile address(folder + QStringLiteral("/address.new"));
    if (!address.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || address.write(QByteArrayLiteral("unix:path=") + bytes(socket) + '\n') < 0 || !address.flush()
        || ::rename(bytes(address.fileName()).constData(), bytes(folder + QStringLiteral("/address")).constData()) != 0) {
        ::kill(proxyPid, SIGTERM);
        return 1;
    }
    address.close();
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    toDevNull(STDOUT_FILENO, O_WRONLY);

    // A waiter takes the users lock once every program of the profile has ended; it holds
    // neither this keeper's lock nor the proxy's tie, so neither outlives the keeper through it.
    const pid_t waiter = ::fork();
    if (waiter == 0) {
        ::close(alive);
        ::close(tie[0]);
        const int users = openForLock(folder + QStringLiteral("/users"), false);
        ::_exit(users >= 0 && ::flock(users, LOCK_EX) == 0 ? 0 : 1);
    }
    pid_t ended = -1;
    do
        ended = ::wait(nullptr);
    while (ended != waiter && ended != proxyPid && !(ended < 0 && errno == ECHILD));
    // Either every program has ended (no one can join meanwhile: they wait for the start lock
    // and then find no keeper), or the proxy has died; the folder is cleared before this goes.
    QFile::remove(folder + QStringLiteral("/address"));
    if (ended == waiter) {
        ::kill(proxyPid, SIGTERM);
        ::waitpid(proxyPid, nullptr, 0);
    } else if (waiter > 0) {
        ::kill(waiter, SIGTERM);
        ::waitpid(waiter, nullptr, 0);
    }
    QFile::remove(socket);
    ::close(alive);
    return 0;
}

}
