/*
 * Finds profile homes by listing the profiles root and keeping the entries that hold the marker
 * file, then sorts them by name. A root that is missing or can't be read lists as empty, so the
 * result is empty too.
 */
#include "homes/profile_home.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace ProfileHome {

QList<QPair<QString, QString>> discover()
{
    const QString root = profilesRoot();
    const QStringList entries =
        QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);

    QList<QPair<QString, QString>> homes;
    for (const QString &entry : entries) {
        const QString home = root + QLatin1Char('/') + entry;
        if (QFileInfo::exists(home + QLatin1Char('/') + QLatin1String(markerFileName)))
            homes.append({entry, home});
    }

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The sort is stable, so names that compare equal, such as "Work" and "work", stay in the
    // order the folder listing gave.
    std::stable_sort(homes.begin(), homes.end(),
                     [&](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
    return homes;
}

}
