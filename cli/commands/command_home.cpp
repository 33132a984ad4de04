#include "cli/commands/command_home.h"

#include "core/paths.h"

#include <QFileInfo>

namespace CommandHome {

std::optional<QString> fromEnvironment()
{
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        return std::nullopt;
    if (home.endsWith(QLatin1Char('/')))
        home.chop(1);
    const QFileInfo folder(home);
    const QString parent = folder.path();
    if (QFileInfo::exists(home + QLatin1Char('/') + QLatin1String(ProfileHome::markerFileName))
        && QFileInfo(parent).fileName() == QLatin1String(".tandrel"))
        home = QFileInfo(parent).path();
    return home;
}

QString shown(const QString &path)
{
    const QString home = Paths::realHome();
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

}
