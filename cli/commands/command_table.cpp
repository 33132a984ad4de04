#include "cli/commands/command_table.h"

#include "cli/commands/agy_command.h"
#include "cli/commands/create_command.h"
#include "cli/commands/doctor_command.h"
#include "cli/commands/help_command.h"
#include "cli/commands/list_command.h"
#include "cli/commands/open_command.h"
#include "cli/commands/remove_command.h"
#include "cli/commands/run_command.h"
#include "cli/commands/script_command.h"
#include "cli/commands/status_command.h"
#include "cli/commands/version_command.h"

namespace {
std::vector<std::unique_ptr<Command>> makeCommands()
{
    std::vector<std::unique_ptr<Command>> commands;
    const auto script = [&commands](const char *name, const char *help, const char *usage) {
        commands.push_back(std::make_unique<ScriptCommand>(QString::fromUtf8(name), QString::fromUtf8(help),
                                                           QString::fromUtf8(usage)));
    };
    commands.push_back(std::make_unique<CreateCommand>());
    script("prepare", "Make sure the profile is ready for a launch.", "tandrel prepare <name>");
    commands.push_back(std::make_unique<AgyCommand>());
    commands.push_back(std::make_unique<RunCommand>());
    commands.push_back(std::make_unique<ListCommand>());
    commands.push_back(std::make_unique<StatusVerbCommand>());
    commands.push_back(std::make_unique<OpenCommand>());
    commands.push_back(std::make_unique<RemoveCommand>());
    script("pin", "Pin a folder to a profile.", "tandrel pin <name> [folder]");
    script("unpin", "Take a folder's pin away.", "tandrel unpin [folder]");
    script("pins", "Show every pin.", "tandrel pins");
    script("which", "Show the profile that serves a folder.", "tandrel which [folder]");
    script("follow", "Whether plain agy follows the pins.", "tandrel follow [on|off]");
    script("prompt", "Show the profile of the current folder.", "tandrel prompt");
    script("here", "Run a program as the profile of the current folder.", "tandrel here <program> [arguments]");
    commands.push_back(std::make_unique<DoctorCommand>());
    commands.push_back(std::make_unique<HelpCommand>());
    commands.push_back(std::make_unique<VersionCommand>());
    commands.push_back(std::make_unique<KeepBusCommand>());
    return commands;
}
}

namespace CommandTable {

const std::vector<std::unique_ptr<Command>> &commands()
{
    static const std::vector<std::unique_ptr<Command>> table = makeCommands();
    return table;
}

Command *find(const QString &name)
{
    for (const std::unique_ptr<Command> &command : commands())
        if (command->name() == name)
            return command.get();
    return nullptr;
}

}
