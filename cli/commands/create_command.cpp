#include "cli/commands/create_command.h"

#include "cli/commands/script_command.h"
#include "core/profile_name.h"

int CreateCommand::run(const QStringList &arguments, CommandOutput &output)
{
    std::optional<QString> name;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--no-alias") || argument == QLatin1String("--no-share"))
            continue;
        // The first other word is the name, whatever it looks like; the name check says why not.
        if (!name)
            name = argument;
        else if (argument.startsWith(QLatin1Char('-')))
            return output.fail(QStringLiteral("Unknown option %1. See: tandrel help").arg(argument));
        else
            return output.fail(QStringLiteral("One name at a time. See: tandrel help"));
    }
    // The app's own name rule and words, so both refuse a name alike.
    if (const std::optional<QString> problem = validateProfileName(name.value_or(QString()), {}))
        return output.fail(*problem);
    return ScriptCommand::runScript(output);
}
