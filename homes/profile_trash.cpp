#include "homes/profile_home.h"
#include "homes/trash.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
class Folder
{
public:
    explicit Folder(int fd = -1) : m_fd(fd) {}
    ~Folder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Folder(Folder &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Folder &operator=(Folder &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Opens relative below folder one name at a time, never through a link.
Folder openBelow(int folder, const QByteArray &relative)
{
    Folder current(::dup(folder));
    for (const QByteArray &part : relative.split('/')) {
        if (part.isEmpty())
            continue;
        Folder next(::openat(current.get(), part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isValid())
            return Folder();
        current = std::move(next);
    }
    return current;
}

// Deletes the links directly inside folder, never what they point to.
void removeLinksIn(int folder)
{
    const int listing = ::dup(folder);
    DIR *entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    QByteArrayList links;
    while (const dirent *entry = ::readdir(entries)) {
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
            links << QByteArray(entry->d_name);
    }
    ::closedir(entries);
    for (const QByteArray &link : std::as_const(links))
        ::unlinkat(folder, link.constData(), 0);
}

bool isWithin(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}
}

namespace ProfileHome {

void moveToTrash(const QString &home)
{
    // Compared in standardized form, so "~/.tandrel/../Documents" can never pass for a profile home.
    const QString target = Paths::standardizedPath(home);
    if (target == Paths::standardizedPath(Paths::realHome()))
        return;
    const QString root = Paths::standardizedPath(profilesRoot());
    if (!target.startsWith(root + QLatin1Char('/')))
        return;
    // Nor may a linked folder inside the root lead to a folder elsewhere.
    const QString resolvedRoot = QFileInfo(root).canonicalFilePath();
    const QString resolvedFolder = QFileInfo(QFileInfo(target).path()).canonicalFilePath();
    if (!resolvedRoot.isEmpty() && !resolvedFolder.isEmpty() && !isWithin(resolvedFolder, resolvedRoot))
        return;

    // A home that is a link goes to the Trash as the link. A real folder is held open, so its
    // links are removed once it is in the Trash, wherever that is, and only when the move worked.
    const Folder folder(::open(QFile::encodeName(target).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    Trash::moveToTrash(target);
    if (!folder.isValid())
        return;

    // So the Trash holds no links back into the user's own files. ".config" holds what Library/
    // Application Support holds elsewhere, and the setup script's links to the user's git, gh and
    // fish set-up. Links deeper down stay.
    for (const char *inside : {"", "Library", "Library/Application Support", "Library/Preferences", ".config", ".gemini",
                               ".gemini/config"}) {
        const Folder below = openBelow(folder.get(), QByteArray(inside));
        if (below.isValid())
            removeLinksIn(below.get());
    }
}

}
