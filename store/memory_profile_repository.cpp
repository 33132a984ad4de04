/*
 * Hands over a home's path before the call returns, never calling failed.
 */
#include "store/memory_profile_repository.h"

#include "core/paths.h"

void MemoryProfileRepository::makeHome(const QString &name, bool, bool, QObject *, HomeMade made, Failed) const
{
    made(ProfileHome::path(name));
}
