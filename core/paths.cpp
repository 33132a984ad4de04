#include "core/paths.h"

#include <QDir>
#include <QMutex>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {
QMutex homeMutex;
QString cachedHome;

// The canonical form without "~" expansion: realHome itself is what "~" expands to.
QString cleaned(const QString &path)
{
    QString clean = QDir::cleanPath(path);
    // cleanPath keeps ".." above the root ("/../x"); the root's parent is the root.
    while (clean == QLatin1String("/..") || clean.startsWith(QLatin1String("/../")))
        clean = clean.size() == 3 ? QStringLiteral("/") : clean.mid(3);
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    return clean;
}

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
        // The account database keeps the home as typed ("/home/u/" is valid there); every
        // path built from it must already be in the form paths are compared in.
        QString home = homeFromAccountDatabase();
        if (home.isEmpty())
            home = QDir::homePath();
        cachedHome = cleaned(home);
    }
    return cachedHome;
}

void overrideRealHomeForTesting(const QString &home)
{
    QMutexLocker lock(&homeMutex);
    cachedHome = cleaned(home);
}

void useRealHome(const QString &home)
{
    QMutexLocker lock(&homeMutex);
    cachedHome = cleaned(home);
}

QString inRealHome(const QString &relative)
{
    return cleaned(realHome() + QLatin1Char('/') + relative);
}

QString supportFolder()
{
    const QString folder = inRealHome(QStringLiteral(".local/share/Tandrel"));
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
    return cleaned(expanded);
}

}

namespace ProfileHome {

QString profilesRoot()
{
    return Paths::inRealHome(QStringLiteral(".tandrel"));
}

QString path(const QString &name)
{
    return profilesRoot() + QLatin1Char('/') + name;
}

}
