#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

// Homes of removed profiles, which discovery must not adopt again, with when each was removed.
// A home the profile setup script makes again after its removal is the user's wish to have it
// back: its marker file is newer than the removal, and discovery takes it in once more.
namespace ForgottenHomes {

// Standardized home -> when it was last removed; nothing for entries older than the times.
QHash<QString, std::optional<QDateTime>> read();
void add(const QString &home);
void drop(const QString &home);
// Forgotten, and not made anew since.
bool stillForgotten(const QHash<QString, std::optional<QDateTime>> &forgotten, const QString &home);

}
