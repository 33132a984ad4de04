/*
 * Shares the user's Gemini configuration with a profile home through symbolic links. linkShared()
 * offers each item to linkIfMissing(), which leaves existing targets alone, so it can be run again
 * on the same home; sharedItems() reads the state back from the links themselves, with no separate
 * record.
 */
#include "homes/profile_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ProfileHome {

QStringList sharedConfigItems()
{
    return {QStringLiteral("GEMINI.md"), QStringLiteral("skills"), QStringLiteral("mcp_config.json"),
            QStringLiteral("plugins"), QStringLiteral("hooks.json")};
}

void linkIfMissing(const QString &source, const QString &link)
{
    // exists() follows links, so a source that is itself a broken link counts as missing.
    if (!QFileInfo::exists(source))
        return;
    const QFileInfo existing(link);
    // A link of any kind, even a broken one, is the user's choice; a real file is never replaced.
    if (existing.isSymLink() || existing.exists())
        return;
    // The link's parent folders may not exist yet in a new home, and link() doesn't make them.
    QDir().mkpath(existing.absolutePath());
    QFile::link(source, link);
}

void linkShared(const QString &home)
{
    const QString userGemini = Paths::realHome() + QStringLiteral("/.gemini");
    for (const QString &item : sharedConfigItems())
        linkIfMissing(userGemini + QStringLiteral("/config/") + item, home + QStringLiteral("/.gemini/config/") + item);
    // GEMINI.md is the one item linked in two places, here and under config.
    linkIfMissing(userGemini + QStringLiteral("/GEMINI.md"), home + QStringLiteral("/.gemini/GEMINI.md"));
}

QStringList sharedItems(const QString &home)
{
    QStringList shared;
    for (const QString &item : sharedConfigItems()) {
        // A link in either place is enough, and an item linked in both is still listed once. Real
        // files don't count as shared.
        if (QFileInfo(home + QStringLiteral("/.gemini/config/") + item).isSymLink()
            || QFileInfo(home + QStringLiteral("/.gemini/") + item).isSymLink())
            shared << item;
    }
    return shared;
}

}
