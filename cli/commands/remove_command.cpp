#include "cli/commands/remove_command.h"

#include "cli/remove_request.h"

int RemoveCommand::run(const QStringList &arguments, CommandOutput &output)
{
    QStringList names;
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1Char('-')))
            return output.fail(QStringLiteral("Unknown option %1. See: tandrel help").arg(argument));
        names.append(argument);
    }
    if (names.isEmpty() || names.first().isEmpty())
        return output.fail(QStringLiteral("Which profile? See: tandrel help"));
    if (names.size() > 1)
        return output.fail(QStringLiteral("One profile at a time. See: tandrel help"));
    StartOptions options;
    options.program = QStringLiteral("tandrel");
    options.remove = names.first();
    return RemoveRequests::run(options);
}
