#include "homes/profile_setup.h"

#include "core/paths.h"
#include "core/profile_error.h"
#include "homes/profile_home.h"
#include "homes/shell_shortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QByteArray bytes(const QString &path)
{
    return QFile::encodeName(path);
}

QString shown(const QString &path)
{
    const QString home = Paths::realHome();
    return path.startsWith(home + QLatin1Char('/')) ? QLatin1Char('~') + path.mid(home.size()) : path;
}

[[noreturn]] void fail(const QString &message)
{
    throw ProfileError(message);
}

bool existsOrLink(const QString &path)
{
    struct stat info {};
    return ::lstat(bytes(path).constData(), &info) == 0;
}

bool isLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

// Only the marker's presence counts, whatever kind of entry it is.
bool isProfile(const QString &home)
{
    return QFileInfo::exists(home + QLatin1Char('/') + QLatin1String(ProfileHome::markerFileName));
}

// A lock on a folder, held while this object lives: the kernel drops it however the run ends.
class FolderLock {
public:
    explicit FolderLock(const QString &folder)
        : m_fd(::open(bytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Tried again in short steps for up to a minute, as another create may hold it that long.
    bool take()
    {
        if (m_fd < 0)
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

private:
    int m_fd;
};

// Entries of a folder named <prefix>XXXXXX, as mktemp makes them.
QStringList draftsIn(const QString &folder, const QString &prefix)
{
    QStringList found;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({prefix + QStringLiteral("??????")}, QDir::AllEntries | QDir::Hidden | QDir::System))
        found.append(dir.filePath(name));
    return found;
}

void privateFolder(const QString &folder)
{
    if (isLink(folder))
        fail(QStringLiteral("%1 is a link; the profile's keychain must live in the profile.").arg(shown(folder)));
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("Couldn't make %1.").arg(shown(folder)));
    if (::chmod(bytes(folder).constData(), 0700) != 0)
        fail(QStringLiteral("Couldn't protect %1.").arg(shown(folder)));
}

// The profile's own keychain: a private file store, made once and never touched again. Whoever
// makes it holds a lock on its folder, so a draft found while holding the lock was left by a
// run that was killed, and goes.
void ensureKeychain(const QString &home)
{
    const QString folder = home + QStringLiteral("/Library/Keychains");
    const QString keychain = folder + QStringLiteral("/login.keychain-db");
    if (!existsOrLink(keychain)) {
        privateFolder(home + QStringLiteral("/Library"));
        privateFolder(folder);
    } else if (isLink(home + QStringLiteral("/Library")) || isLink(folder) || !QFileInfo(folder).isDir()) {
        return;
    }
    const QString couldNot = QStringLiteral("Couldn't make the profile's keychain.");
    FolderLock lock(folder);
    if (!lock.take())
        fail(couldNot);
    for (const QString &draft : draftsIn(folder, QStringLiteral(".login.keychain-db.")))
        if (QFileInfo(draft).isFile() && !isLink(draft))
            QFile::remove(draft);
    if (existsOrLink(keychain))
        return;
    QByteArray draft = bytes(folder + QStringLiteral("/.login.keychain-db.XXXXXX"));
    // mkstemp makes the file readable and writable by the user alone.
    const int fd = ::mkstemp(draft.data());
    if (fd < 0)
        fail(couldNot);
    const QByteArray empty = QByteArrayLiteral(R"({"items":[]})");
    const bool written = ::write(fd, empty.constData(), size_t(empty.size())) == empty.size();
    ::close(fd);
    // A hard link never replaces a keychain that appeared meanwhile.
    const bool linked = written && (::link(draft.constData(), bytes(keychain).constData()) == 0 || existsOrLink(keychain));
    ::unlink(draft.constData());
    if (!linked)
        fail(couldNot);
}

void linkUserConfig(const QString &home)
{
    for (const QString &item : ProfileSetup::userConfigItems())
        ProfileHome::linkIfMissing(Paths::realHome() + QLatin1Char('/') + item, home + QLatin1Char('/') + item);
}

// Drafts of start-up files that a run killed while writing one left (a draft sits beside the
// file it replaces, which a link may put elsewhere). Only for a caller holding the root's lock,
// which every writer of them holds.
void clearStaleDrafts()
{
    const auto removeOwn = [](const QString &draft) {
        struct stat info {};
        if (::lstat(bytes(draft).constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            QFile::remove(draft);
    };
    for (const QString &rc : {QStringLiteral("/.bashrc"), QStringLiteral("/.zshrc")}) {
        const QString target = QFileInfo(Paths::realHome() + rc).canonicalFilePath();
        if (target.isEmpty())
            continue;
        const QFileInfo file(target);
        for (const QString &draft : draftsIn(file.path(), QLatin1Char('.') + file.fileName() + QLatin1Char('.')))
            removeOwn(draft);
    }
    const QDir fish(Paths::realHome() + QStringLiteral("/.config/fish/functions"));
    for (const QString &name : fish.entryList({QStringLiteral(".agy-*.??????")}, QDir::Files | QDir::Hidden | QDir::System))
        removeOwn(fish.filePath(name));
}

void makeRoot(const QString &root)
{
    if (QFileInfo(root).isDir())
        return;
    // A link to a folder elsewhere is the user's choice; one that leads nowhere is not made here.
    if (isLink(root))
        fail(QStringLiteral("%1 is a link to %2, which isn't a folder that exists.").arg(shown(root), QFileInfo(root).symLinkTarget()));
    if (existsOrLink(root))
        fail(QStringLiteral("%1 is a file; move it away first.").arg(shown(root)));
    if (::mkdir(bytes(root).constData(), 0700) != 0)
        fail(QStringLiteral("Couldn't make %1.").arg(shown(root)));
}

// A new home appears in one step, its marker already inside: it is built in a staging folder in
// the root and renamed into place, so a run killed part-way never leaves a folder without a
// marker, which would block the name for good.
void makeHome(const QString &root, const QString &home, const QString &name)
{
    const QString couldNot = QStringLiteral("Couldn't make %1.").arg(shown(home));
    QByteArray staging = bytes(root + QStringLiteral("/.new-profile.XXXXXX"));
    if (!::mkdtemp(staging.data()))
        fail(couldNot);
    const QString folder = QFile::decodeName(staging) + QLatin1Char('/') + name;
    bool made = ::mkdir(bytes(folder).constData(), 0700) == 0;
    if (made) {
        QFile marker(folder + QLatin1Char('/') + QLatin1String(ProfileHome::markerFileName));
        made = marker.open(QIODevice::WriteOnly) && marker.write(name.toUtf8() + '\n') > 0 && marker.flush();
    }
    // RENAME_NOREPLACE: a folder that appeared at the name meanwhile is never replaced.
    made = made && ::renameat2(AT_FDCWD, bytes(folder).constData(), AT_FDCWD, bytes(home).constData(), RENAME_NOREPLACE) == 0;
    if (!made) {
        QDir(QFile::decodeName(staging)).removeRecursively();
        fail(couldNot);
    }
    ::rmdir(staging.constData());
}

}

namespace ProfileSetup {

QStringList userConfigItems()
{
    return {QStringLiteral(".gitconfig"), QStringLiteral(".config/git"), QStringLiteral(".config/gh"), QStringLiteral(".ssh"),
            QStringLiteral(".bashrc"), QStringLiteral(".bash_profile"), QStringLiteral(".bash_login"), QStringLiteral(".bash_logout"),
            QStringLiteral(".profile"), QStringLiteral(".inputrc"), QStringLiteral(".zshenv"), QStringLiteral(".zprofile"),
            QStringLiteral(".zshrc"), QStringLiteral(".zlogin"), QStringLiteral(".zlogout"), QStringLiteral(".config/fish")};
}

QString create(const QString &name, bool share, bool shortcuts)
{
    const QString root = ProfileHome::profilesRoot();
    const QString home = root + QLatin1Char('/') + name;
    const QString taken = QStringLiteral("%1 already exists and isn't a Tandrel profile. Pick another name.").arg(shown(home));
    if (existsOrLink(home) && !isProfile(home))
        fail(taken);
    makeRoot(root);
    FolderLock lock(root);
    if (!lock.take())
        fail(QStringLiteral("Couldn't make %1.").arg(shown(home)));
    // Creating holds the root's lock, so a staging folder found now was left by a run that was killed.
    for (const QString &staging : draftsIn(root, QStringLiteral(".new-profile.")))
        if (QFileInfo(staging).isDir() && !isLink(staging))
            QDir(staging).removeRecursively();
    clearStaleDrafts();
    if (!existsOrLink(home))
        makeHome(root, home, name);
    if (!isProfile(home))
        fail(taken);
    ensureKeychain(home);
    linkUserConfig(home);
    if (share)
        ProfileHome::linkShared(home);
    if (shortcuts)
        ShellShortcut::addForShellsInUse(name, home);
    return home;
}

void prepare(const QString &folderName)
{
    const QString root = ProfileHome::profilesRoot();
    // A profile found on disk keeps its folder's name, whatever it is; only a folder directly in
    // the root will do.
    const QString noSuch = QStringLiteral("There is no profile called %1 in %2.").arg(folderName, shown(root));
    if (folderName == QLatin1String(".") || folderName == QLatin1String("..") || folderName.contains(QLatin1Char('/')))
        fail(noSuch);
    const QString home = root + QLatin1Char('/') + folderName;
    if (!existsOrLink(home))
        fail(noSuch);
    if (!isProfile(home))
        fail(QStringLiteral("%1 isn't a Tandrel profile.").arg(shown(home)));
    ensureKeychain(home);
    linkUserConfig(home);
}

}
