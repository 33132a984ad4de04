#pragma once

#include "cli/commands/command.h"

class FollowCommand : public Command {
public:
    QString name() const override { return QStringLiteral("follow"); }
    QString help() const override;
    QString usage() const override;
    int run(const QStringList &arguments, CommandOutput &output) override;
};
