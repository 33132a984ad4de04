#include "launch/launch_environment.h"

#include "core/paths.h"
#include "platform/startup_environment.h"

namespace LaunchEnvironment {

QProcessEnvironment forProgram(const Target &target)
{
    QProcessEnvironment environment = StartupEnvironment::get();
    switch (target.kind) {
    case Target::Kind::terminal:
        break;
    case Target::Kind::account:
        environment.insert(QStringLiteral("HOME"), Paths::realHome());
        environment.remove(QStringLiteral("TANDREL_PROFILE"));
        break;
    case Target::Kind::profile:
        // The program reads its settings below HOME, as it does on the Mac; base-directory
        // variables pointing into the user's own home would make a profile share the main
        // account's files.
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), target.home);
        if (target.profileName)
            environment.insert(QStringLiteral("TANDREL_PROFILE"), *target.profileName);
        else
            environment.remove(QStringLiteral("TANDREL_PROFILE"));
        break;
    }
    return environment;
}

}
