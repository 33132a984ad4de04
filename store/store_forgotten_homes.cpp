/*
 * Keeps the record of forgotten homes in two preference lists: one of paths, one of entries made
 * of a removal time, a space and a path. Adding appends to both lists and dropping clears the home
 * from both, while reading merges them into one hash keyed by standardized path. The path list
 * decides what is forgotten; the times only refine it. The check for a single home works on a hash
 * read earlier, so it sees no change made after that read.
 */
#include "store/store_forgotten_homes.h"

#include "core/paths.h"
#include "core/preference_store.h"
#include "homes/profile_home.h"

#include <QFileInfo>
#include <QStringList>

namespace ForgottenHomes {

namespace {

QStringList list(const PreferenceKey<QStringList> &key)
{
    return PreferenceStore::current().value(key).toStringList();
}

}

QHash<QString, std::optional<QDateTime>> read()
{
    QHash<QString, std::optional<QDateTime>> forgotten;
    for (const QString &home : list(PreferenceKeys::forgottenHomes))
        forgotten.insert(Paths::standardizedPath(home), std::nullopt);
    for (const QString &entry : list(PreferenceKeys::forgottenHomesRemovedAt)) {
        // An ISO time holds no space, so the first one ends it and a path with spaces stays whole.
        const qsizetype space = entry.indexOf(QLatin1Char(' '));
        const QDateTime when = QDateTime::fromString(entry.left(space), Qt::ISODateWithMs);
        const auto found = forgotten.find(Paths::standardizedPath(entry.mid(space + 1)));
        // Skips entries without a leading time, with an unreadable one, or whose home is not in
        // the path list.
        if (space <= 0 || !when.isValid() || found == forgotten.end())
            continue;
        // A home added twice has two times, and the latest wins whatever their order.
        if (!*found || **found < when)
            *found = when;
    }
    return forgotten;
}

void add(const QString &home)
{
    const QString standard = Paths::standardizedPath(home);
    PreferenceStore &settings = PreferenceStore::current();
    settings.setValue(PreferenceKeys::forgottenHomes, list(PreferenceKeys::forgottenHomes) << standard);
    settings.setValue(PreferenceKeys::forgottenHomesRemovedAt, list(PreferenceKeys::forgottenHomesRemovedAt) << QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)
                                                         + QLatin1Char(' ') + standard);
}

void drop(const QString &home)
{
    const QString standard = Paths::standardizedPath(home);
    PreferenceStore &settings = PreferenceStore::current();
    QStringList homes = list(PreferenceKeys::forgottenHomes);
    homes.removeIf([&](const QString &entry) { return Paths::standardizedPath(entry) == standard; });
    // Written even when nothing was removed, as the list always has been.
    settings.setValue(PreferenceKeys::forgottenHomes, homes);
    QStringList times = list(PreferenceKeys::forgottenHomesRemovedAt);
    // Without a space indexOf gives -1, so mid(0) compares the whole entry as a path.
    if (times.removeIf([&](const QString &entry) {
            return Paths::standardizedPath(entry.mid(entry.indexOf(QLatin1Char(' ')) + 1)) == standard;
        }))
        settings.setValue(PreferenceKeys::forgottenHomesRemovedAt, times);
}

bool stillForgotten(const QHash<QString, std::optional<QDateTime>> &forgotten, const QString &home)
{
    // The lookup is by exact text, so the caller passes a standardized path, as the keys are.
    const auto found = forgotten.constFind(home);
    if (found == forgotten.cend())
        return false;
    if (!*found)
        return true;
    // The script writes the marker when it makes a home; one kept or restored from the trash
    // keeps the marker it had before the removal.
    const QFileInfo marker(home + QLatin1Char('/') + QLatin1String(ProfileHome::markerFileName));
    return !(marker.isFile() && marker.lastModified() > **found);
}

}
