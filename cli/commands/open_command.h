#pragma once

#include "cli/commands/command.h"

// `tandrel open <name> --app|--ide|--agy [--in <folder>]` and `tandrel open --folder <folder>
// --agy|--app|--ide`: what `tandrel-app --open` and `--open-folder` do (handed to the running app, else
// opened by one started in the background), so the app's own code carries it out.
class OpenCommand : public Command {
public:
    QString name() const override { return QStringLiteral("open"); }
    QString help() const override { return QStringLiteral("Open a profile's app, IDE or agy."); }
    QString usage() const override { return QStringLiteral("tandrel open <name> --app|--ide|--agy [--in <folder>]"); }
    int run(const QStringList &arguments, CommandOutput &output) override;
};
