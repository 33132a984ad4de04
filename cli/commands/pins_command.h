#pragma once

#include "cli/commands/command.h"

class PinsCommand : public Command {
public:
    QString name() const override { return QStringLiteral("pins"); }
    QString help() const override;
    QString usage() const override;
    int run(const QStringList &arguments, CommandOutput &output) override;
};
