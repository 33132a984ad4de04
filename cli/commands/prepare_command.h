#pragma once

#include "cli/commands/command.h"

// `tandrel prepare <name>`: the app's step before each launch of a profile.
class PrepareCommand : public Command {
public:
    QString name() const override { return QStringLiteral("prepare"); }
    QString help() const override { return QStringLiteral("Make sure the profile is ready for a launch."); }
    QString usage() const override { return QStringLiteral("tandrel prepare <name>"); }
    int run(const QStringList &arguments, CommandOutput &output) override;
};
