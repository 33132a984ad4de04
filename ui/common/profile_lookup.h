#pragma once

#include "store/profile_store.h"

#include <QString>
#include <QUuid>
#include <optional>

// The stored record behind a profile id as the views hold it (the list model's profileId,
// without braces): the one way an action from a view finds its profile. None when the store
// is gone, the id is not one, or the profile was removed meanwhile.
inline std::optional<Profile> profileForId(const ProfileStore *store, const QString &profileId)
{
    const QUuid id(profileId);
    if (!store || id.isNull())
        return std::nullopt;
    return store->profileWithId(id);
}
