#include "cli/commands/create_command.h"

#include "cli/commands/command_home.h"
#include "core/profile_error.h"
#include "core/profile_name.h"
#include "homes/profile_setup.h"

int CreateCommand::run(const QStringList &arguments, CommandOutput &output)
{
    std::optional<QString> name;
    bool share = true;
    bool shortcuts = true;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--no-alias")) {
            shortcuts = false;
            continue;
        }
        if (argument == QLatin1String("--no-share")) {
            share = false;
            continue;
        }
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
    try {
        const QString home = ProfileSetup::create(*name, share, shortcuts);
        output.done(QStringLiteral("Profile %1 is ready in %2.").arg(output.bold(*name), CommandHome::shown(home)));
    } catch (const ProfileError &error) {
        return output.fail(error.description());
    }
    if (shortcuts)
        output.out(QStringLiteral("  Open a new terminal and run agy-%1 to use it.\n").arg(*name));
    return 0;
}
