#pragma once

#include <QString>

namespace Trash {
// Moves the file or folder into the user's trash, where it can still be restored.
// Returns where it landed; throws ProfileError with the reason when it cannot be moved.
QString moveToTrash(const QString &path);
}
