#include "cli/commands/status_command.h"

#include "cli/status_command.h"

int StatusVerbCommand::run(const QStringList &arguments, CommandOutput &output)
{
    StartOptions options;
    options.program = QStringLiteral("tandrel");
    options.status = true;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--json"))
            options.json = true;
        else if (argument == QLatin1String("--watch"))
            options.watch = true;
        else if (argument.startsWith(QLatin1Char('-')))
            return output.fail(QStringLiteral("Unknown option %1. See: tandrel help").arg(argument));
        else
            return output.fail(QStringLiteral("status takes no name; it shows every profile. See: tandrel help"));
    }
    return StatusCommand::run(options);
}
