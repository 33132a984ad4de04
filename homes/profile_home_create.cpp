/*
 * Makes a profile home by running the setup script, once it is clear that nothing foreign sits at
 * that path. runScript() throws when the script fails, so shell shortcuts are written only for a
 * home that was made.
 */
#include "homes/profile_home.h"
#include "homes/shell_shortcut.h"

#include "core/profile_error.h"

#include <QFileInfo>

namespace {
QString shownPath(const QString &path)
{
    const QString home = Paths::realHome();
    return path.startsWith(home) ? QLatin1Char('~') + path.mid(home.size()) : path;
}
}

namespace ProfileHome {

QString create(const QString &name, bool share, bool shellShortcut)
{
    const QString home = path(name);
    // exists() follows links and is false for a broken one, so isSymLink() is asked as well. A
    // folder with the marker passes, which lets create() repair it.
    const QFileInfo existing(home);
    if ((existing.exists() || existing.isSymLink())
        && !QFileInfo::exists(home + QLatin1Char('/') + QLatin1String(markerFileName)))
        throw ProfileError(shownPath(home) + QStringLiteral(" already exists and isn't a Tandrel profile. Pick another name."));

    QStringList arguments{QStringLiteral("create"), name, QStringLiteral("--no-alias")};
    if (!share)
        arguments << QStringLiteral("--no-share");
    runScript(arguments);

    if (shellShortcut)
        ShellShortcut::addForShellsInUse(name, home);
    return home;
}

}
