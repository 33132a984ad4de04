#include "cli/commands/command_home.h"
#include "cli/commands/command_table.h"
#include "cli/commands/script_command.h"
#include "core/paths.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char **argv)
{
    setProgramInvocation(argc, argv);
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words.append(QFile::decodeName(argv[i]));
    CommandOutput output = CommandOutput::standard();
    if (!words.isEmpty()) {
        if (Command *command = CommandTable::find(words.first())) {
            // The verbs the script answers start it at once, before any of Qt is set up.
            if (dynamic_cast<ScriptCommand *>(command))
                return command->run(words.mid(1), output);
            const std::optional<QString> home = CommandHome::fromEnvironment();
            if (!home)
                return output.fail(QStringLiteral("HOME is not set; it should be your home folder."));
            Paths::useRealHome(*home);
            QCoreApplication app(argc, argv);
            return command->run(words.mid(1), output);
        }
    }
    // No verb, an unknown one and the help options: the script's answer until help moves.
    return ScriptCommand::runScript(output);
}
