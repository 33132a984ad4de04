#include "cli/commands/command_home.h"
#include "cli/commands/command_table.h"
#include "cli/commands/help_command.h"
#include "cli/commands/program_invocation.h"
#include "core/paths.h"

#include <QCoreApplication>
#include <QFile>
#include <unistd.h>

int main(int argc, char **argv)
{
    setProgramInvocation(argc, argv);
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words.append(QFile::decodeName(argv[i]));
    CommandOutput output = CommandOutput::standard();
    if (words.isEmpty()) {
        output.err(HelpCommand::text(::isatty(STDOUT_FILENO) == 1));
        return 2;
    }
    QString verb = words.takeFirst();
    if (verb == QLatin1String("--help") || verb == QLatin1String("-h"))
        verb = QStringLiteral("help");
    else if (verb == QLatin1String("--version"))
        verb = QStringLiteral("version");

    const std::optional<QString> home = CommandHome::fromEnvironment();
    if (!home)
        return output.fail(QStringLiteral("HOME is not set; it should be your home folder."));
    Command *command = CommandTable::find(verb);
    if (!command)
        return output.fail(QStringLiteral("Unknown command %1. See: tandrel help").arg(verb));
    Paths::useRealHome(*home);
    QCoreApplication app(argc, argv);
    return command->run(words, output);
}
