#pragma once

#include "cli/commands/command.h"

// `tandrel remove <name>`: what removing in the app does, by the same code as
// `tandrel-app --remove`: handed to the running app when one runs.
class RemoveCommand : public Command {
public:
    QString name() const override { return QStringLiteral("remove"); }
    QString help() const override { return QStringLiteral("Remove a profile as the app does."); }
    QString usage() const override { return QStringLiteral("tandrel remove <name>"); }
    int run(const QStringList &arguments, CommandOutput &output) override;
};
