#include "cli/commands/run_command.h"

#include "cli/commands/run_as_profile.h"
#include "homes/profile_bus.h"

int RunCommand::run(const QStringList &arguments, CommandOutput &output)
{
    if (arguments.size() < 2)
        return output.fail(QStringLiteral("Which profile and program? See: tandrel help"));
    return runAsProfile(arguments.at(0), arguments.at(1), arguments.mid(2), output);
}

QString KeepBusCommand::name() const
{
    return QString::fromLatin1(ProfileBus::keeperVerb);
}

int KeepBusCommand::run(const QStringList &arguments, CommandOutput &)
{
    return ProfileBus::keep(arguments);
}
