#include "homes/profile_home.h"
#include "homes/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Deletes the links directly inside folder, never what they point to. A folder that is itself a
// link is not entered, so nothing outside the home is ever touched.
void removeLinksIn(const QString &folder)
{
    if (QFileInfo(folder).isSymLink())
        return;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            QFile::remove(entry.filePath());
    }
}
}

namespace ProfileHome {

void moveToTrash(const QString &home)
{
    // Compared in standardized form, so "~/.tandrel/../Documents" can never pass for a profile home.
    const QString target = Paths::standardizedPath(home);
    if (target == Paths::standardizedPath(Paths::realHome()))
        return;
    if (!target.startsWith(Paths::standardizedPath(profilesRoot()) + QLatin1Char('/')))
        return;

    // ".config" holds what Library/Application Support holds elsewhere, and the setup script's
    // links to the user's git, gh and fish set-up.
    for (const char *folder : {"", "/Library", "/Library/Application Support", "/Library/Preferences", "/.config",
                               "/.gemini", "/.gemini/config"})
        removeLinksIn(target + QLatin1String(folder));
    Trash::moveToTrash(target);
}

}
