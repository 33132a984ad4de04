/*
 * Filters a list of profiles in one pass, remembering the homes and ids already taken. The first
 * main record is found beforehand and its home reserved, so with a plain record and then the main
 * one on the same home, only the main one stays.
 */
#include "core/profile_records.h"

#include "core/paths.h"

#include <QSet>

namespace ProfileRecords {

QList<Profile> withoutContradictions(const QList<Profile> &records)
{
    const auto main = std::find_if(records.cbegin(), records.cend(), [](const Profile &p) { return p.isMain(); });
    QSet<QString> homes;
    // The main profile can be neither removed nor re-made elsewhere, so its home is its own.
    if (main != records.cend())
        homes.insert(Paths::standardizedPath(main->home));

    QList<Profile> kept;
    QSet<QUuid> ids;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        if (it->isMain() && it != main)
            continue;
        // The main record skips this test, since its own reserved home would drop it.
        if (it != main) {
            const QString home = Paths::standardizedPath(it->home);
            if (homes.contains(home))
                continue;
            homes.insert(home);
        }
        Profile record = *it;
        while (ids.contains(record.id))
            record.id = QUuid::createUuid();
        ids.insert(record.id);
        kept.append(record);
    }
    return kept;
}

}
