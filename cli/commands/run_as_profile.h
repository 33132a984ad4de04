#pragma once

#include "cli/commands/command.h"

// Replaces this process by the program, as the profile whose home is ~/.tandrel/<folder>: its
// HOME, none of the session's keys, and its own view of the bus. Returns only on failure,
// with the "✘" line said.
int runAsProfile(const QString &folder, const QString &program, const QStringList &arguments, CommandOutput &output);
