#include "homes/trash.h"

#include "core/paths.h"
#include "core/profile_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>

// The freedesktop home trash, written here rather than through QFile::moveToTrash: Qt picks the
// trash from HOME, which a profile launch changes, and Qt 6.4 reports success while moving the
// folder under the working folder when ~/.local/share is missing.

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

QString trashFolder()
{
    return Paths::realHome() + QStringLiteral("/.local/share/Trash");
}

void makePrivateFolder(const QString &folder, const QString &forPath)
{
    if (QFileInfo(folder).isDir())
        return;
    if (!QDir().mkpath(folder))
        fail(forPath, QStringLiteral("the Trash folder can't be made"));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QByteArray trashInfo(const QString &originalPath)
{
    return QByteArrayLiteral("[Trash Info]\nPath=") + QUrl::toPercentEncoding(originalPath, "/")
           + QByteArrayLiteral("\nDeletionDate=")
           + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toUtf8()
           + QByteArrayLiteral("\n");
}
}

namespace Trash {

QString moveToTrash(const QString &path)
{
    const QFileInfo source(path);
    if (!source.exists() && !source.isSymLink())
        fail(path, QStringLiteral("it isn't there any more"));
    const QString original = source.absoluteFilePath();

    const QString trash = trashFolder();
    makePrivateFolder(trash, original);
    makePrivateFolder(trash + QStringLiteral("/files"), original);
    makePrivateFolder(trash + QStringLiteral("/info"), original);

    const QString base = source.fileName();
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base : base + QLatin1Char('.') + QString::number(n);
        const QString target = trash + QStringLiteral("/files/") + name;
        const QString infoPath = trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
        const QFileInfo taken(target);
        if (taken.exists() || taken.isSymLink() || QFileInfo::exists(infoPath))
            continue;

        // Creating the info file exclusively claims the name against other trash users.
        QFile info(infoPath);
        if (!info.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(infoPath))
                continue;
            fail(original, info.errorString());
        }
        const QByteArray content = trashInfo(original);
        const bool written = info.write(content) == content.size() && info.flush();
        info.close();
        if (!written) {
            info.remove();
            fail(original, QStringLiteral("the Trash can't be written"));
        }

        // RENAME_NOREPLACE: never replace something that appeared at the target meanwhile.
        if (renameat2(AT_FDCWD, QFile::encodeName(original).constData(), AT_FDCWD,
                      QFile::encodeName(target).constData(), RENAME_NOREPLACE) != 0) {
            const int error = errno;
            info.remove();
            if (error == EEXIST)
                continue;
            fail(original, qt_error_string(error));
        }
        return target;
    }
}

}
