#include "homes/trash.h"

#include "core/paths.h"
#include "core/profile_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// The freedesktop trash, written here rather than through QFile::moveToTrash: Qt picks the home
// trash from HOME, which a profile launch changes, and Qt 6.4 reports success while moving the
// folder under the working folder when ~/.local/share is missing.
//
// An item goes to the trash of its own file system, so the move is one rename: the home trash
// when it lies on the same one, else the trash at the top of that file system. Paths are bytes,
// as the file system has them.

namespace {
QString shownPath(const QString &path)
{
    const QString home = Paths::realHome();
    return path.startsWith(home + QLatin1Char('/')) ? QLatin1Char('~') + path.mid(home.size()) : path;
}

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw ProfileError(QStringLiteral("Couldn't move %1 to the Trash (%2).").arg(shownPath(path), reason));
}

class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Which mount a path lies on. The mount id tells bind mounts of one device apart, where a rename
// fails just as between devices; without it the device alone decides.
struct Place
{
    dev_t device = 0;
    std::optional<quint64> mount;
    bool operator==(const Place &other) const
    {
        return device == other.device && (!mount || !other.mount || *mount == *other.mount);
    }
};

std::optional<Place> placeOf(const QByteArray &path, bool followLink)
{
    struct statx info {};
    if (::statx(AT_FDCWD, path.constData(), followLink ? 0 : AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_MNT_ID, &info)
        != 0)
        return std::nullopt;
    Place place;
    place.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    if (info.stx_mask & STATX_MNT_ID)
        place.mount = info.stx_mnt_id;
    return place;
}

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The place of the nearest folder of path that exists, following links: where the home trash
// is, or will be once it is made.
std::optional<Place> placeOfNearest(QByteArray path)
{
    for (;;) {
        if (const std::optional<Place> place = placeOf(path, true))
            return place;
        if (path == "/")
            return std::nullopt;
        path = parentOf(path);
    }
}

// The top folder of the file system that holds folder (a resolved path).
QByteArray topFolderOf(QByteArray folder, const Place &place)
{
    while (folder != "/") {
        const QByteArray parent = parentOf(folder);
        const std::optional<Place> above = placeOf(parent, true);
        if (!above || !(*above == place))
            break;
        folder = parent;
    }
    return folder;
}

// A folder of our own, never a link, made private when we make it.
bool ownFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0700) == 0)
        ::chmod(path.constData(), 0700);
    else if (errno != EEXIST)
        return false;
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

struct TrashFolder
{
    QByteArray path;
    // Where Path= in the .trashinfo is taken from: empty for absolute paths (the home trash),
    // else the top folder the trash sits in.
    QByteArray relativeTo;
};

TrashFolder homeTrash(const QString &forPath)
{
    const QString trash = Paths::realHome() + QStringLiteral("/.local/share/Trash");
    if (!QFileInfo(trash).isDir()) {
        if (!QDir().mkpath(trash))
            fail(forPath, QStringLiteral("the Trash folder can't be made"));
        QFile::setPermissions(trash, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return {QFile::encodeName(trash), {}};
}

// $top/.Trash/$uid when .Trash is a sticky folder and no link, else $top/.Trash-$uid.
TrashFolder topTrash(const QByteArray &top, const QString &forPath)
{
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray shared = joined(top, ".Trash");
    struct stat info {};
    if (::lstat(shared.constData(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX)) {
        const QByteArray own = joined(shared, uid);
        if (ownFolder(own))
            return {own, top};
    }
    const QByteArray own = joined(top, ".Trash-" + uid);
    if (!ownFolder(own))
        fail(forPath, QStringLiteral("there is no Trash on its disk that can be used"));
    return {own, top};
}

int subfolder(int parent, const char *name, const QString &forPath)
{
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        fail(forPath, qt_error_string(errno));
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        fail(forPath, qt_error_string(errno));
    return fd;
}

// name with suffix, cut to limit bytes without splitting a UTF-8 character.
QByteArray fitted(const QByteArray &name, const QByteArray &suffix, long limit)
{
    QByteArray stem = name;
    const qsizetype room = qMax<qsizetype>(1, limit - suffix.size());
    if (stem.size() > room) {
        qsizetype cut = room;
        while (cut > 1 && (uchar(stem.at(cut)) & 0xC0) == 0x80)
            --cut;
        stem.truncate(cut);
    }
    return stem + suffix;
}

long nameLimit(int folder)
{
    const long limit = ::fpathconf(folder, _PC_NAME_MAX);
    return limit > 0 ? limit : 255;
}

QByteArray trashInfo(const QByteArray &pathValue)
{
    return QByteArrayLiteral("[Trash Info]\nPath=") + pathValue.toPercentEncoding("/")
           + QByteArrayLiteral("\nDeletionDate=")
           + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toUtf8()
           + QByteArrayLiteral("\n");
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// rename that never replaces what is at the target.
int renameNoReplace(const QByteArray &from, int toFolder, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), toFolder, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return -1;
    // A file system without RENAME_NOREPLACE: look first, then rename.
    struct stat info {};
    if (::fstatat(toFolder, to.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(AT_FDCWD, from.constData(), toFolder, to.constData());
}
}

namespace Trash {

QString moveToTrash(const QString &path)
{
    const QByteArray source = QFile::encodeName(path);
    const std::optional<Place> place = placeOf(source, false);
    if (!place)
        fail(path, QStringLiteral("it isn't there any more"));

    // The original location with its folder resolved; the item itself stays as it is, link or not.
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    char *resolved = ::realpath(parentOf(source).constData(), nullptr);
    if (!resolved)
        fail(path, qt_error_string(errno));
    const QByteArray folder(resolved);
    ::free(resolved);
    const QByteArray original = joined(folder, name);
    const std::optional<Place> folderPlace = placeOf(folder, true);
    if (!folderPlace)
        fail(path, qt_error_string(errno));

    const std::optional<Place> homeTrashPlace =
        placeOfNearest(QFile::encodeName(Paths::realHome() + QStringLiteral("/.local/share/Trash")));
    const TrashFolder trash = homeTrashPlace && *homeTrashPlace == *folderPlace
                                  ? homeTrash(path)
                                  : topTrash(topFolderOf(folder, *folderPlace), path);
    QByteArray pathValue = original;
    if (!trash.relativeTo.isEmpty())
        pathValue = original.mid(trash.relativeTo == "/" ? 1 : trash.relativeTo.size() + 1);

    const Descriptor trashFolder(::open(trash.path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC
                                                                    | (trash.relativeTo.isEmpty() ? 0 : O_NOFOLLOW)));
    if (!trashFolder.isValid())
        fail(path, qt_error_string(errno));
    const Descriptor files(subfolder(trashFolder.get(), "files", path));
    const Descriptor info(subfolder(trashFolder.get(), "info", path));
    const QByteArray infoSuffix = QByteArrayLiteral(".trashinfo");
    const long limit = qMin(nameLimit(files.get()), nameLimit(info.get()) - long(infoSuffix.size()));
    const QByteArray content = trashInfo(pathValue);

    for (int n = 1;; ++n) {
        const QByteArray trashedName = fitted(name, n == 1 ? QByteArray() : '.' + QByteArray::number(n), limit);
        const QByteArray infoName = trashedName + infoSuffix;
        struct stat taken {};
        if (::fstatat(files.get(), trashedName.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
            continue;

        // Creating the info file exclusively claims the name against other trash users.
        const int infoFile =
            ::openat(info.get(), infoName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (infoFile < 0) {
            if (errno == EEXIST)
                continue;
            fail(path, qt_error_string(errno));
        }
        const bool written = writeAll(infoFile, content);
        ::close(infoFile);
        if (!written) {
            ::unlinkat(info.get(), infoName.constData(), 0);
            fail(path, QStringLiteral("the Trash can't be written"));
        }

        if (renameNoReplace(source, files.get(), trashedName) != 0) {
            const int error = errno;
            ::unlinkat(info.get(), infoName.constData(), 0);
            if (error == EEXIST)
                continue;
            fail(path, qt_error_string(error));
        }
        return QFile::decodeName(joined(trash.path, "files/" + trashedName));
    }
}

}
