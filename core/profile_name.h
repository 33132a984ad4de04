#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The message to show for an unacceptable profile name, or nothing when it is fine.
// The same rules guard the setup script's own name check.
std::optional<QString> validateProfileName(const QString &name, const QStringList &existingNames);
