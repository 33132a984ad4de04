#include "cli/commands/command_table.h"
#include "cli/commands/script_command.h"

#include <QFile>

int main(int argc, char **argv)
{
    setProgramInvocation(argc, argv);
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words.append(QFile::decodeName(argv[i]));
    CommandOutput output = CommandOutput::standard();
    if (!words.isEmpty()) {
        if (Command *command = CommandTable::find(words.first()))
            return command->run(words.mid(1), output);
    }
    // No verb, an unknown one and the help options: the script's answer until help moves.
    return ScriptCommand::runScript(output);
}
