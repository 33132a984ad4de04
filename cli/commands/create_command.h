#pragma once

#include "cli/commands/command.h"

// `tandrel create <name> [--no-alias] [--no-share]`: the app's own setup step too, so its
// arguments, exit status and "✘" line are a contract.
class CreateCommand : public Command {
public:
    QString name() const override { return QStringLiteral("create"); }
    QString help() const override { return QStringLiteral("Make ~/.tandrel/<name>, or repair it."); }
    QString usage() const override { return QStringLiteral("tandrel create <name> [--no-alias] [--no-share]"); }
    int run(const QStringList &arguments, CommandOutput &output) override;
};
