#include "core/paths.h"

#include <QDir>
#include <QMutex>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {
QMutex homeMutex;
QString cachedHome;

QString homeFromAccountDatabase()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd *result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir
        && *result->pw_dir)
        return QString::fromLocal8Bit(result->pw_dir);
    return {};
}
}

namespace Paths {

QString realHome()
{
    QMutexLocker lock(&homeMutex);
    if (cachedHome.isEmpty()) {
        cachedHome = homeFromAccountDatabase();
        if (cachedHome.isEmpty())
            cachedHome = QDir::homePath();
    }
    return cachedHome;
}

void overrideRealHomeForTesting(const QString &home)
{
    QMutexLocker lock(&homeMutex);
    cachedHome = home;
}

QString supportFolder()
{
    const QString folder = realHome() + QStringLiteral("/.local/share/Tandrel");
    QDir().mkpath(folder);
    return folder;
}

QString profilesFilePath()
{
    return supportFolder() + QStringLiteral("/profiles.json");
}

QString standardizedPath(const QString &path)
{
    QString expanded = path;
    if (expanded == QLatin1String("~") || expanded.startsWith(QLatin1String("~/")))
        expanded = realHome() + expanded.mid(1);
    QString clean = QDir::cleanPath(expanded);
    // cleanPath keeps ".." above the root ("/../x"); the root's parent is the root.
    while (clean == QLatin1String("/..") || clean.startsWith(QLatin1String("/../")))
        clean = clean.size() == 3 ? QStringLiteral("/") : clean.mid(3);
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    return clean;
}

}

namespace ProfileHome {

QString profilesRoot()
{
    return Paths::realHome() + QStringLiteral("/.tandrel");
}

QString path(const QString &name)
{
    return profilesRoot() + QLatin1Char('/') + name;
}

}
