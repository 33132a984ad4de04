#include "cli/commands/prepare_command.h"

#include "core/profile_error.h"
#include "homes/profile_setup.h"

int PrepareCommand::run(const QStringList &arguments, CommandOutput &output)
{
    if (arguments.size() != 1 || arguments.first().isEmpty())
        return output.fail(QStringLiteral("Which profile? See: tandrel help"));
    try {
        ProfileSetup::prepare(arguments.first());
    } catch (const ProfileError &error) {
        return output.fail(error.description());
    }
    output.done(QStringLiteral("Profile %1 is ready.").arg(output.bold(arguments.first())));
    return 0;
}
