#pragma once

#include "cli/commands/command.h"

// `tandrel status`: what `tandrel-app --status` prints, from the same code.
class StatusVerbCommand : public Command {
public:
    QString name() const override { return QStringLiteral("status"); }
    QString help() const override { return QStringLiteral("Show every profile with its sign-in and what runs under it."); }
    QString usage() const override { return QStringLiteral("tandrel status [--json] [--watch]"); }
    int run(const QStringList &arguments, CommandOutput &output) override;
};
