/*
 * Looks up a program by its bare name in the absolute PATH entries followed by a few usual
 * folders. While an override list is set, that list replaces both. The mutex guards only the
 * override, so the environment is read outside it.
 */
#include "platform/executable_search.h"

#include "core/paths.h"

#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace ExecutableSearch {

namespace {
QMutex overrideMutex;
std::optional<QStringList> directoriesOverride;
}

void overrideDirectoriesForTesting(const std::optional<QStringList> &directories)
{
    QMutexLocker lock(&overrideMutex);
    directoriesOverride = directories;
}

QStringList directories()
{
    {
        QMutexLocker lock(&overrideMutex);
        if (directoriesOverride)
            return *directoriesOverride;
    }
    QStringList dirs;
    // Order decides which copy wins. With PATH=/bin:rel:/bin only /bin is taken, and the usual
    // folders follow without a second /bin.
    for (const QString &dir : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QFileInfo(dir).isAbsolute() && !dirs.contains(dir))
            dirs.append(dir);
    const QStringList usual = {QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"), QStringLiteral("/bin"),
                               QStringLiteral("/snap/bin"), Paths::realHome() + QStringLiteral("/.local/bin")};
    for (const QString &dir : usual)
        if (!dirs.contains(dir))
            dirs.append(dir);
    return dirs;
}

QString find(const QString &name)
{
    // findExecutable would accept an absolute path without consulting the folders.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    return QStandardPaths::findExecutable(name, directories());
}

}
