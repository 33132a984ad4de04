#include "store/file_profile_repository.h"

#include "core/paths.h"
#include "core/profile_identity.h"
#include "core/profiles_file.h"
#include "core/prompt_table.h"
#include "homes/profile_home.h"
#include "homes/shell_shortcut.h"
#include "store/background_task.h"
#include "store/store_forgotten_homes.h"

#include <QFile>
#include <QFileInfo>
#include <dirent.h>

namespace {

bool canList(const QString &folder)
{
    // Opening the folder also fails when it exists but may not be read, which a plain existence
    // check would miss.
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

}

std::optional<QString> FileProfileRepository::file() const
{
    return Paths::profilesFilePath();
}

std::unique_ptr<ProfilesFileLock> FileProfileRepository::lock() const
{
    return std::make_unique<ProfilesFileLock>();
}

void FileProfileRepository::removeStaleCopies() const
{
    ProfilesFile::removeStaleCopies(Paths::profilesFilePath());
}

std::optional<QList<Profile>> FileProfileRepository::read(bool setAsideUnreadable) const
{
    const QString file = Paths::profilesFilePath();
    // Every writer replaces the file whole (a new file moved into place), so a file with the
    // same inode, size and times as the one last parsed holds the same profiles.
    struct stat info {};
    const bool stated = ::stat(QFile::encodeName(file).constData(), &info) == 0 && S_ISREG(info.st_mode);
    const auto same = [](const timespec &a, const timespec &b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    if (stated && m_lastRead && m_lastRead->device == info.st_dev && m_lastRead->inode == info.st_ino
        && m_lastRead->size == info.st_size && same(m_lastRead->modified, info.st_mtim) && same(m_lastRead->changed, info.st_ctim))
        return m_lastRead->profiles;
    m_lastRead.reset();
    const ProfilesFile::ReadResult result = ProfilesFile::read(file);
    if (result.status == ProfilesFile::ReadStatus::ok) {
        if (stated)
            m_lastRead = LastRead{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim, result.profiles};
        return result.profiles;
    }
    if (result.status == ProfilesFile::ReadStatus::unreadable && setAsideUnreadable) {
        // What still reads in the set-aside copy comes back, ids and all.
        const QString aside = ProfilesFile::moveAside(file);
        const QList<Profile> salvaged = aside.isEmpty() ? QList<Profile>() : ProfilesFile::salvage(aside);
        if (!salvaged.isEmpty())
            return salvaged;
    }
    return std::nullopt;
}

void FileProfileRepository::write(const QList<Profile> &profiles)
{
    if (ProfilesFile::write(Paths::profilesFilePath(), profiles))
        PromptTable::write(); // a renamed or removed profile shows so in every prompt
    for (const Profile &profile : profiles)
        ProfileIdentity::keep(profile);
}

std::optional<Profile> FileProfileRepository::keptIdentity(const QString &home, bool isMain) const
{
    return ProfileIdentity::read(home, isMain);
}

// A root that is missing or cannot be listed (an unmounted disk, a removed link) says nothing
// about the folders in it: their records stay until it is back.
void FileProfileRepository::dropRemovedHomes(QList<Profile> &list) const
{
    if (!canList(ProfileHome::profilesRoot()))
        return;
    // The marker file decides, not the folder: a home that is still there without its marker loses
    // its record. The main profile is kept unchecked.
    list.removeIf([](const Profile &p) {
        return !p.isMain() && !QFileInfo::exists(p.home + QLatin1Char('/') + QLatin1String(ProfileHome::markerFileName));
    });
}

QList<QPair<QString, QString>> FileProfileRepository::foundHomes(const QSet<QString> &known) const
{
    QList<QPair<QString, QString>> found;
    for (const auto &[folderName, folderPath] : ProfileHome::discover()) {
        const QString home = Paths::standardizedPath(folderPath);
        if (!known.contains(home))
            found.append({folderName, home});
    }
    // This runs on every refresh: the forgotten list is read only when a folder is new.
    if (found.isEmpty())
        return found;
    const auto forgotten = ForgottenHomes::read();
    found.removeIf([&forgotten](const QPair<QString, QString> &folder) {
        return ForgottenHomes::stillForgotten(forgotten, folder.second);
    });
    return found;
}

void FileProfileRepository::makeHome(const QString &name, bool share, bool shellShortcut, QObject *context,
                                     HomeMade made, Failed failed) const
{
    // The work outlives this call, so its inputs are captured by value. Both callbacks run on the
    // main thread, and neither runs if the context is gone by then, even though the home may have
    // been made.
    runInBackground(
        context, [name, share, shellShortcut] { return ProfileHome::create(name, share, shellShortcut); },
        [made](const QString &home) { made(home); }, [failed](std::exception_ptr failure) { failed(failure); });
}

void FileProfileRepository::forget(const QString &home)
{
    ForgottenHomes::add(home);
}

void FileProfileRepository::remember(const QString &home)
{
    ForgottenHomes::drop(home);
}

bool FileProfileRepository::moveToTrash(const QString &home)
{
    ProfileHome::moveToTrash(home);
    // The shortcuts are named after the folder and lead into it: they go with it.
    const QString folderName = QFileInfo(Paths::standardizedPath(home)).fileName();
    ShellShortcut::removeZshAlias(folderName);
    ShellShortcut::removeBashAlias(folderName);
    ShellShortcut::removeFishFunction(folderName);
    return true;
}
