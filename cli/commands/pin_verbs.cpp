#include "cli/commands/pin_verbs.h"

#include "core/outside_file.h"
#include "core/paths.h"
#include "core/profile_identity.h"
#include "core/profiles_file.h"
#include "core/prompt_table.h"
#include "core/shown_path.h"
#include "homes/shell_shortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace PinVerbs {

QString shown(const QByteArray &folder)
{
    const QByteArray home = QFile::encodeName(Paths::realHome());
    if (folder.startsWith(home + '/'))
        return QLatin1Char('~') + shownPath(folder.mid(home.size()));
    return shownPath(folder);
}

QString shownFile(const QString &path)
{
    return shown(QFile::encodeName(path));
}

bool Profiles::hasMain() const
{
    return std::any_of(list.cbegin(), list.cend(), [](const Profile &p) { return p.isMain(); });
}

const Profile *Profiles::withId(const QUuid &id) const
{
    if (id.isNull())
        return nullptr;
    for (const Profile &p : list)
        if (p.id == id)
            return &p;
    return nullptr;
}

const Profile *Profiles::named(const QString &wanted) const
{
    const QString root = ProfileHome::profilesRoot();
    for (int pass = 0; pass < 3; ++pass)
        for (const Profile &p : list) {
            if (!p.isMain() && !QFileInfo(p.home).isDir())
                continue;
            const bool match = pass == 0   ? p.name == wanted
                               : pass == 1 ? p.name.compare(wanted, Qt::CaseInsensitive) == 0
                                           : p.home == root + QLatin1Char('/') + wanted;
            if (match)
                return &p;
        }
    return nullptr;
}

Profiles readProfiles()
{
    const QString file = Paths::inRealHome(QStringLiteral(".local/share/Tandrel/profiles.json"));
    return {ProfilesFile::read(file).profiles};
}

QByteArray currentFolder()
{
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer))
        return {};
    return resolved(QByteArray(buffer));
}

QByteArray resolved(const QByteArray &folder)
{
    QByteArray absolute = folder;
    if (!absolute.startsWith('/')) {
        char buffer[PATH_MAX];
        absolute = QByteArray(::getcwd(buffer, sizeof buffer) ? buffer : "/") + '/' + folder;
    }
    if (char *real = ::realpath(absolute.constData(), nullptr)) {
        const QByteArray result(real);
        ::free(real);
        return result;
    }
    // What is not there is resolved as far as it exists, the rest read as written.
    while (absolute.size() > 1 && absolute.endsWith('/'))
        absolute.chop(1);
    const qsizetype slash = absolute.lastIndexOf('/');
    if (slash <= 0 && absolute.size() <= 1)
        return "/";
    const QByteArray last = absolute.mid(slash + 1);
    QByteArray parent = resolved(slash == 0 ? QByteArray("/") : absolute.left(slash));
    if (last == "." || last.isEmpty())
        return parent;
    if (last == "..")
        return parent == "/" ? parent : parent.left(std::max<qsizetype>(parent.lastIndexOf('/'), 1));
    return (parent == "/" ? QByteArray() : parent) + '/' + last;
}

QString servedBy(const QList<PinsFile::Pin> &pins, const Profiles &profiles, const QByteArray &folder)
{
    if (const std::optional<PinsFile::Pin> pin = PinsFile::serving(pins, folder))
        if (const Profile *p = profiles.withId(pin->profile))
            return p->name;
    return QStringLiteral("Main");
}

std::variant<std::unique_ptr<PinsLock>, QString> PinsLock::take()
{
    QDir().mkpath(Paths::inRealHome(QStringLiteral(".local/share/Tandrel")));
    const QString path = PinsFile::path() + QStringLiteral(".lock");
    std::unique_ptr<PinsLock> lock(new PinsLock(path));
    switch (lock->m_lock.lock(10000)) {
    case FileLock::Result::held:
        break;
    case FileLock::Result::busy:
        return QStringLiteral("Couldn't change the pins: %1 stays locked by another run.").arg(shownFile(path));
    case FileLock::Result::failed:
        return QStringLiteral("Couldn't change the pins: %1 can't be opened as a lock file.").arg(shownFile(path));
    }
    // With the lock held, a copy found now was left by a run that was killed.
    ProfilesFile::removeStaleCopies(PinsFile::path());
    return lock;
}

std::variant<PinsFile::Contents, QString> readForChange()
{
    PinsFile::Contents contents = PinsFile::readContents();
    if (contents.status == PinsFile::Status::unreadable)
        return QStringLiteral("Couldn't change the pins: %1 can't be read (%2). Move it away, or make it a pins file again.")
            .arg(shownFile(PinsFile::path()), contents.problem);
    return contents;
}

std::optional<QString> write(const PinsFile::Contents &contents)
{
    QSaveFile file(PinsFile::path());
    bool saved = file.open(QIODevice::WriteOnly);
    if (saved) {
        // Which folders belong to which account is no one else's business.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray bytes = PinsFile::encode(contents);
        saved = file.write(bytes) == bytes.size() && file.commit();
        if (!saved)
            file.cancelWriting();
    }
    if (!saved)
        return QStringLiteral("Couldn't save the pins in %1.").arg(shownFile(PinsFile::path()));
    PromptTable::write();
    return std::nullopt;
}

QStringList dropPinsOfRemovedProfiles(PinsFile::Contents &contents, const Profiles &profiles)
{
    // A list without Main could not be read; one set aside as damaged may have taken the ids of
    // homes that are still there. Neither is a reason to drop anything.
    if (!profiles.hasMain())
        return {};
    const QDir support(Paths::inRealHome(QStringLiteral(".local/share/Tandrel")));
    if (!support.entryList({QStringLiteral("profiles.json.unreadable-*")}, QDir::Files | QDir::Hidden).isEmpty())
        return {};
    // A profile the list lost whose home is still there keeps its pins: the home holds its id.
    QSet<QUuid> kept;
    const QDir root(ProfileHome::profilesRoot());
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (const std::optional<Profile> identity = ProfileIdentity::read(root.filePath(name), false))
            kept.insert(identity->id);
    if (const std::optional<Profile> main = ProfileIdentity::read(Paths::realHome(), true))
        kept.insert(main->id);
    QStringList said;
    for (qsizetype i = contents.pins.size() - 1; i >= 0; --i) {
        const PinsFile::Pin &pin = contents.pins.at(i);
        if (pin.profile.isNull() || profiles.withId(pin.profile) || kept.contains(pin.profile))
            continue;
        said.append(QStringLiteral("Unpinned %1: its profile was removed.").arg(shown(pin.bytes)));
        contents.pins.removeAt(i);
    }
    return said;
}

void spreadShortcuts(const Profiles &profiles)
{
    const auto holds = [](const QString &file, const QByteArray &text) {
        const OutsideFile::Read read = OutsideFile::read(file, OutsideFile::largeFileCap);
        return read.ok() && read.bytes.contains(text);
    };
    for (const Profile &p : profiles.list) {
        if (p.isMain() || !QFileInfo(p.home).isDir())
            continue;
        const QString name = QFileInfo(p.home).fileName();
        const QByteArray alias = "alias agy-" + name.toUtf8() + '=';
        if (holds(Paths::inRealHome(QStringLiteral(".bashrc")), alias) || holds(Paths::inRealHome(QStringLiteral(".zshrc")), alias)
            || holds(Paths::inRealHome(QStringLiteral(".config/fish/functions/agy-") + name + QStringLiteral(".fish")), "managed by Tandrel"))
            ShellShortcut::addForShellsInUse(name, p.home);
    }
}

void sayUnreadLines(const PinsFile::Contents &contents, CommandOutput &output)
{
    for (const QString &line : contents.unreadLines(shownFile(PinsFile::path())))
        output.err(QStringLiteral("Note: ") + line + QLatin1Char('\n'));
}

}
