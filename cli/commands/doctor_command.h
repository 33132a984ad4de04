#pragma once

#include "cli/commands/command.h"

// `tandrel doctor [name] [--json]`: one line per check, ✔ or ✘ with what to do; --json gives
// the same checks to scripts. Who is signed in comes from the status code itself.
class DoctorCommand : public Command {
public:
    QString name() const override { return QStringLiteral("doctor"); }
    QString help() const override { return QStringLiteral("Check every profile (or one)."); }
    QString usage() const override { return QStringLiteral("tandrel doctor [name] [--json]"); }
    int run(const QStringList &arguments, CommandOutput &output) override;
};
