#include "platform/process_table.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// /proc is read with plain open/read/close rather than QFile or QDir: the session scan walks
// every process every few seconds, and Qt's file classes add a stat, buffers and string
// conversions per file that cost more than the kernel's work for these tiny files.

namespace {

class ProcFolder {
public:
    ProcFolder() : fd(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~ProcFolder()
    {
        if (fd >= 0)
            ::close(fd);
    }
    ProcFolder(const ProcFolder &) = delete;
    ProcFolder &operator=(const ProcFolder &) = delete;
    const int fd;
};

// Reads a one-line file relative to /proc (comm, stat) into buffer; returns the byte count, or
// -1. Such a file ends in a line break, which one read returns whole: stop there rather than
// ask once more for the end of the file.
ssize_t readAt(int procFd, const char *relativePath, char *buffer, size_t size)
{
    const int fd = ::openat(procFd, relativePath, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    ssize_t total = 0;
    while (size_t(total) < size) {
        const ssize_t n = ::read(fd, buffer + total, size - size_t(total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        total += n;
        if (buffer[total - 1] == '\n')
            break;
    }
    ::close(fd);
    return total;
}

// /proc files report size 0, so read until the end rather than trusting a size.
QByteArray readWholeFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray data;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data.append(buffer, n);
    }
    ::close(fd);
    return data;
}

QByteArray readProcFile(pid_t pid, const char *name)
{
    return readWholeFile("/proc/" + QByteArray::number(pid) + '/' + name);
}

QStringList splitNulSeparated(const QByteArray &data)
{
    // Each piece on its own: an unfinished sequence at its end becomes U+FFFD instead of
    // vanishing, and a leading byte order mark is part of the text, not a hint to drop.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QStringList parts;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\0', start);
        if (end < 0)
            end = data.size();
        parts.append(decoder.decode(QByteArrayView(data.constData() + start, end - start)));
        start = end + 1;
    }
    return parts;
}

// Fields of /proc/<pid>/stat counted from the state, the first after the command name.
constexpr int parentField = 1;
constexpr int startTimeField = 19;

QByteArray statField(pid_t pid, int index)
{
    // The command name sits in parentheses and may itself hold ") ".
    const QByteArray stat = readProcFile(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return index < fields.size() ? fields.at(index) : QByteArray();
}

// comm holds at most 15 bytes and a line break.
constexpr size_t shortNameBufferSize = 64;

QByteArrayView trimmedShortName(const char *buffer, ssize_t size)
{
    if (size > 0 && buffer[size - 1] == '\n')
        --size;
    return QByteArrayView(buffer, size);
}

bool isPidName(const char *name)
{
    if (*name < '1' || *name > '9')
        return false;
    for (const char *c = name + 1; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return true;
}

// A process's /proc entry: its inode number names one process, as a pid reused by a later
// process comes with a new entry. Only the kernel's own threads are marked, since any other
// process can exec into agy under the same pid and entry.
struct ProcessIdentity {
    quint64 inode = 0;
    bool kernelThread = false;
};

// The kernel's flag for its own threads, which it never lets exec (field 9 of stat).
constexpr unsigned long kernelThreadFlag = 0x00200000;

bool isKernelThread(int procFd, const char *statPath)
{
    char stat[512];
    const ssize_t size = readAt(procFd, statPath, stat, sizeof stat - 1);
    if (size <= 0)
        return false;
    stat[size] = '\0';
    // The name sits in parentheses and may itself hold ") ": count fields from the last one.
    const char *cursor = std::strrchr(stat, ')');
    if (!cursor)
        return false;
    ++cursor;
    for (int field = 0; field < 6 && cursor; ++field) // state, ppid, pgrp, session, tty, tpgid, flags
        cursor = std::strchr(cursor + 1, ' ');
    if (!cursor)
        return false;
    char *end = nullptr;
    const unsigned long flags = std::strtoul(cursor, &end, 10);
    return end != cursor && (flags & kernelThreadFlag) != 0;
}

// What the last walk learnt, for the next one; walks may come from several threads.
QMutex knownProcessesGuard;
QHash<pid_t, ProcessIdentity> knownProcesses;

}

namespace ProcessTable {

QList<pid_t> allPids()
{
    QList<pid_t> pids;
    DIR *folder = ::opendir("/proc");
    if (!folder)
        return pids;
    while (const dirent *entry = ::readdir(folder)) {
        if (isPidName(entry->d_name))
            pids.append(pid_t(std::strtol(entry->d_name, nullptr, 10)));
    }
    ::closedir(folder);
    return pids;
}

std::optional<uid_t> owner(pid_t pid)
{
    // "Uid:" lists the real, effective, saved and file-system ids; the first is the real one.
    const QByteArray status = readProcFile(pid, "status");
    const qsizetype at = status.indexOf("\nUid:");
    if (at < 0)
        return std::nullopt;
    const char *cursor = status.constData() + at + 5;
    while (*cursor == '\t' || *cursor == ' ')
        ++cursor;
    char *end = nullptr;
    errno = 0;
    const unsigned long uid = std::strtoul(cursor, &end, 10);
    if (end == cursor || errno != 0)
        return std::nullopt;
    return uid_t(uid);
}

QString executable(pid_t pid)
{
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

QByteArray shortName(pid_t pid)
{
    const ProcFolder proc;
    if (proc.fd < 0)
        return {};
    char buffer[shortNameBufferSize];
    const QByteArray path = QByteArray::number(pid) + "/comm";
    const ssize_t size = readAt(proc.fd, path.constData(), buffer, sizeof buffer);
    if (size < 0)
        return {};
    return trimmedShortName(buffer, size).toByteArray();
}

QStringList arguments(pid_t pid)
{
    return splitNulSeparated(readProcFile(pid, "cmdline"));
}

QStringList environment(pid_t pid)
{
    return splitNulSeparated(readProcFile(pid, "environ"));
}

std::optional<pid_t> parent(pid_t pid)
{
    bool ok = false;
    const int ppid = statField(pid, parentField).toInt(&ok);
    return ok ? std::optional<pid_t>(pid_t(ppid)) : std::nullopt;
}

std::optional<WorkingFolder> workingFolder(pid_t pid)
{
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/cwd";
    char target[PATH_MAX];
    const ssize_t size = ::readlink(link.constData(), target, sizeof target);
    if (size <= 0 || size_t(size) >= sizeof target)
        return std::nullopt;
    WorkingFolder folder{QByteArray(target, size)};
    // The kernel marks a removed folder by a suffix a real name can have too; a removed
    // folder is the one with no links left.
    static constexpr QByteArrayView deleted = " (deleted)";
    struct stat info {};
    if (folder.path.endsWith(deleted) && ::stat(link.constData(), &info) == 0 && info.st_nlink == 0) {
        folder.path.chop(deleted.size());
        folder.removed = true;
    }
    return folder;
}

std::optional<quint64> startTicks(pid_t pid)
{
    bool ok = false;
    const quint64 ticks = statField(pid, startTimeField).toULongLong(&ok);
    return ok ? std::optional<quint64>(ticks) : std::nullopt;
}

std::optional<qint64> bootTime()
{
    const QByteArray stat = readWholeFile("/proc/stat");
    const qsizetype at = stat.indexOf("\nbtime ");
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 seconds = stat.mid(at + 7, stat.indexOf('\n', at + 1) - at - 7).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(seconds) : std::nullopt;
}

qint64 ticksPerSecond()
{
    static const qint64 ticks = std::max(1L, ::sysconf(_SC_CLK_TCK));
    return ticks;
}

bool terminate(pid_t pid)
{
    return pid > 0 && ::kill(pid, SIGTERM) == 0;
}

void forEachProcess(const std::function<void(pid_t pid, QByteArrayView shortName)> &visit)
{
    // comm is the cheapest per-process file: the kernel copies a fixed 16-byte name and touches
    // neither the process's memory nor its open files. Paths stay relative to one /proc handle.
    const ProcFolder proc;
    if (proc.fd < 0)
        return;
    const int listFd = ::dup(proc.fd);
    DIR *folder = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!folder) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    const QMutexLocker lock(&knownProcessesGuard);
    QHash<pid_t, ProcessIdentity> seen;
    seen.reserve(knownProcesses.size() + 16);
    char path[32]; // a pid has at most ten digits
    char buffer[shortNameBufferSize];
    while (const dirent *entry = ::readdir(folder)) {
        if (!isPidName(entry->d_name))
            continue;
        const size_t length = std::strlen(entry->d_name);
        if (length + sizeof "/stat" > sizeof path)
            continue;
        const pid_t pid = pid_t(std::strtol(entry->d_name, nullptr, 10));
        // Most of the table is kernel threads, which never exec into anything else: each is
        // looked at once, and skipped for as long as its /proc entry is the same one.
        ProcessIdentity identity{quint64(entry->d_ino), false};
        const auto known = knownProcesses.constFind(pid);
        if (known != knownProcesses.cend() && known->inode == identity.inode) {
            identity = *known;
        } else {
            std::memcpy(path, entry->d_name, length);
            std::memcpy(path + length, "/stat", sizeof "/stat");
            identity.kernelThread = isKernelThread(proc.fd, path);
        }
        seen.insert(pid, identity);
        if (identity.kernelThread)
            continue;
        std::memcpy(path, entry->d_name, length);
        std::memcpy(path + length, "/comm", sizeof "/comm");
        const ssize_t size = readAt(proc.fd, path, buffer, sizeof buffer);
        if (size < 0)
            continue;
        visit(pid, trimmedShortName(buffer, size));
    }
    ::closedir(folder);
    knownProcesses = std::move(seen);
}

}
