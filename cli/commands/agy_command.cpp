#include "cli/commands/agy_command.h"

#include "cli/commands/run_as_profile.h"

int AgyCommand::run(const QStringList &arguments, CommandOutput &output)
{
    if (arguments.isEmpty())
        return output.fail(QStringLiteral("Which profile? See: tandrel help"));
    return runAsProfile(arguments.first(), QStringLiteral("agy"), arguments.mid(1), output);
}
