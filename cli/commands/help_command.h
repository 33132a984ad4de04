#pragma once

#include "cli/commands/command.h"

class HelpCommand : public Command {
public:
    QString name() const override { return QStringLiteral("help"); }
    QString help() const override { return QStringLiteral("Show this help."); }
    QString usage() const override { return QStringLiteral("tandrel help"); }
    int run(const QStringList &arguments, CommandOutput &output) override;
    // The whole help; `tandrel` alone prints it on standard error.
    static QString text(bool bold);
};
