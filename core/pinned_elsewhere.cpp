#include "core/pinned_elsewhere.h"

namespace PinnedElsewhere {

std::optional<Profile> pinnedTo(const QList<Profile> &profiles, const QList<PinsFile::Pin> &pins,
                                const QUuid &runningAs, const QString &folder)
{
    if (folder.isEmpty() || !folder.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const std::optional<PinsFile::Pin> pin = PinsFile::serving(pins, folder);
    if (!pin || pin->profile == runningAs)
        return std::nullopt;
    for (const Profile &profile : profiles)
        if (profile.id == pin->profile)
            return profile;
    return std::nullopt;
}
}
