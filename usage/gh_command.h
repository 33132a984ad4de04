#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The GitHub command-line tool, when the user has it. Every call blocks, so callers run it
// off the main thread; every failure (no gh, signed out, network, timeout, non-zero exit)
// comes back as std::nullopt and is never shown.
namespace GhCommand {

// Ends a gh call, or the login-shell lookup, that is still running after this long.
inline constexpr int defaultWatchdogMs = 15000;

// Where gh is: the login shell's `command -v gh` (so the user's own PATH applies), then
// the usual install folders. Empty when there is none. Does the work every time.
QString locate(const QString &loginShell, const QString &home, int watchdogMs = defaultWatchdogMs);

// The located gh, looked up on the first call of a run and remembered (also when absent).
QString path();

// Runs gh with the arguments; its standard output (UTF-8, invalid bytes repaired) when it
// exits with status 0.
std::optional<QString> run(const QStringList &arguments);

// Test-only: use this executable (empty: no gh) instead of looking, and end calls after
// watchdogMs. std::nullopt goes back to the lookup and the standard watchdog.
void overrideForTesting(const std::optional<QString> &gh, int watchdogMs = defaultWatchdogMs);

}
