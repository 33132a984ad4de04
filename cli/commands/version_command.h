#pragma once

#include "cli/commands/command.h"

class VersionCommand : public Command {
public:
    QString name() const override { return QStringLiteral("version"); }
    QString help() const override { return QStringLiteral("Show the version."); }
    QString usage() const override { return QStringLiteral("tandrel version"); }
    int run(const QStringList &arguments, CommandOutput &output) override;
};
