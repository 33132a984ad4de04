#pragma once

#include "cli/commands/command.h"

#include <memory>
#include <vector>

// Every verb of `tandrel`, in the order `tandrel help` shows them.
namespace CommandTable {
const std::vector<std::unique_ptr<Command>> &commands();
// The command for a verb, or nullptr.
Command *find(const QString &name);
}
