#pragma once

#include "cli/commands/command.h"

class AgyCommand : public Command {
public:
    QString name() const override { return QStringLiteral("agy"); }
    QString help() const override { return QStringLiteral("Run agy as the profile."); }
    QString usage() const override { return QStringLiteral("tandrel agy <name> [agy arguments]"); }
    int run(const QStringList &arguments, CommandOutput &output) override;
};
