#pragma once

#include "cli/commands/command.h"

// `tandrel list`: for a person, every profile with Main and who is signed in; for a script
// (standard output no terminal), the profile folders' names one a line, as it always was;
// with --json, every profile's record.
class ListCommand : public Command {
public:
    QString name() const override { return QStringLiteral("list"); }
    QString help() const override { return QStringLiteral("Show the profiles."); }
    QString usage() const override { return QStringLiteral("tandrel list [--json]"); }
    int run(const QStringList &arguments, CommandOutput &output) override;
};
