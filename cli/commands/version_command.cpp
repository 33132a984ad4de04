#include "cli/commands/version_command.h"

#include "build_settings.h"

int VersionCommand::run(const QStringList &arguments, CommandOutput &output)
{
    if (!arguments.isEmpty())
        return output.fail(QStringLiteral("version takes no arguments. See: tandrel help"));
    output.out(QStringLiteral("tandrel %1\n").arg(QString::fromUtf8(BuildSettings::version)));
    return 0;
}
