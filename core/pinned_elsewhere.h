#pragma once

#include "core/pins_file.h"
#include "core/profile.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// Work on the wrong account: an agy session running as one profile in a folder whose pins give
// it another. The app, --status and tandrel doctor all ask this one function.
namespace PinnedElsewhere {

// The profile the folder is pinned to, when that is not `runningAs`: the pin serving the folder
// (the longest match, as tandrel which decides) names another profile of the list. Main is never
// pinned, so any pin counts while a session runs as Main. None where no pin applies, where the
// pin is the session's own, and where the pin's profile is not in the list any more (the folder
// then runs nothing as anyone until it is unpinned). `folder` has its links resolved, as the
// kernel reports a working folder.
std::optional<Profile> pinnedTo(const QList<Profile> &profiles, const QList<PinsFile::Pin> &pins,
                                const QUuid &runningAs, const QString &folder);
}
