#pragma once

#include <QString>
#include <optional>

namespace LoginShell {
// The current user's login shell from the account database; empty when the entry or field is missing.
QString path();
// Test-only: pretend the account database names this shell; std::nullopt restores the lookup.
void overrideForTesting(const std::optional<QString> &shell);
}
