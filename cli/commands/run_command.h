#pragma once

#include "cli/commands/command.h"

class RunCommand : public Command {
public:
    QString name() const override { return QStringLiteral("run"); }
    QString help() const override { return QStringLiteral("Run any program as the profile."); }
    QString usage() const override { return QStringLiteral("tandrel run <name> <program> [arguments]"); }
    int run(const QStringList &arguments, CommandOutput &output) override;
};

// The proxy's keeper, started by the program itself; not for users.
class KeepBusCommand : public Command {
public:
    QString name() const override;
    QString help() const override { return {}; }
    QString usage() const override { return {}; }
    int run(const QStringList &arguments, CommandOutput &output) override;
};
