/*
 * Holds the fixed names of the two programs and decides whether a process belongs to an installed
 * one. The lock paths lead a caller to a process, and belongsTo then checks that process's
 * executable. It reduces the installed executable to its install folder and accepts what lies
 * beneath; an empty folder means a shared location, where only the exact path counts.
 */
#include "launch/antigravity_programs.h"

#include "core/paths.h"

#include <QDir>
#include <QFileInfo>

namespace AntigravityDesktop::Programs {

const Description &describe(Kind kind)
{
    // The deb and tarball installs register "antigravity"; the reverse-DNS ids are the
    // Flatpak-style names. The IDE follows the same pattern.
    static const Description app{"app", "com.google.antigravity", "Antigravity",
                                 {QStringLiteral("antigravity"), QStringLiteral("com.google.antigravity"),
                                  QStringLiteral("google-antigravity")}};
    static const Description ide{"ide", "com.google.antigravity-ide", "Antigravity IDE",
                                 {QStringLiteral("antigravity-ide"), QStringLiteral("com.google.antigravity-ide"),
                                  QStringLiteral("google-antigravity-ide")}};
    return kind == Kind::app ? app : ide;
}

// kindFromRaw walks this list, so a Kind left out of it cannot be parsed back from its raw value.
QList<Kind> allKinds()
{
    return {Kind::app, Kind::ide};
}

const QStringList &lockFiles()
{
    // No entry starts with a slash, because runningApp puts one between the data folder and the
    // entry.
    static const QStringList files = {
        QStringLiteral("Local Storage/leveldb/LOCK"),
        QStringLiteral("Session Storage/LOCK"),
        QStringLiteral("Default/Local Storage/leveldb/LOCK"),
        QStringLiteral("Default/Session Storage/LOCK"),
        QStringLiteral("User/globalStorage/state.vscdb"),
    };
    return files;
}

namespace {
// Folders many programs share: an executable there says nothing about its neighbours.
bool isSharedBinFolder(const QString &folder)
{
    static const QStringList folders = {QStringLiteral("/bin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin"),
                                        QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/bin"),
                                        QStringLiteral("/usr/local/sbin"), QStringLiteral("/snap/bin")};
    return folders.contains(folder) || folder == Paths::realHome() + QStringLiteral("/.local/bin");
}

// canonicalFilePath is empty for a file that does not exist; the path as given then stands in.
QString canonical(const QString &path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}
}

// Links are resolved first: /usr/bin/antigravity linking to /opt/antigravity/bin/antigravity gives
// /opt/antigravity, while a real file in /usr/bin gives an empty string.
QString installFolder(const QString &executable)
{
    const QFileInfo info(canonical(executable));
    const QString folder = info.absolutePath();
    if (isSharedBinFolder(folder))
        return {};
    if (info.dir().dirName() == QLatin1String("bin")) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (!isSharedBinFolder(parent) && parent != QLatin1String("/usr") && parent != QLatin1String("/usr/local")
            && parent != QLatin1String("/"))
            return parent;
    }
    return folder;
}

bool belongsTo(const QString &processExecutable, const QString &executable)
{
    if (processExecutable.isEmpty() || executable.isEmpty())
        return false;
    const QString folder = installFolder(executable);
    if (folder.isEmpty())
        return processExecutable == canonical(executable);
    // The added slash keeps /opt/antigravity from matching /opt/antigravity-ide/antigravity-ide.
    // Only the installed path is resolved; the process's path is compared as given.
    return processExecutable.startsWith(folder + QLatin1Char('/'));
}

}
