#include "cli/commands/command_table.h"

#include "cli/commands/agy_command.h"
#include "cli/commands/create_command.h"
#include "cli/commands/doctor_command.h"
#include "cli/commands/follow_command.h"
#include "cli/commands/help_command.h"
#include "cli/commands/here_command.h"
#include "cli/commands/list_command.h"
#include "cli/commands/open_command.h"
#include "cli/commands/pin_command.h"
#include "cli/commands/pins_command.h"
#include "cli/commands/prepare_command.h"
#include "cli/commands/prompt_command.h"
#include "cli/commands/remove_command.h"
#include "cli/commands/run_command.h"
#include "cli/commands/status_command.h"
#include "cli/commands/unpin_command.h"
#include "cli/commands/version_command.h"
#include "cli/commands/which_command.h"

namespace {
std::vector<std::unique_ptr<Command>> makeCommands()
{
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<CreateCommand>());
    commands.push_back(std::make_unique<PrepareCommand>());
    commands.push_back(std::make_unique<AgyCommand>());
    commands.push_back(std::make_unique<RunCommand>());
    commands.push_back(std::make_unique<ListCommand>());
    commands.push_back(std::make_unique<StatusVerbCommand>());
    commands.push_back(std::make_unique<OpenCommand>());
    commands.push_back(std::make_unique<RemoveCommand>());
    commands.push_back(std::make_unique<PinCommand>());
    commands.push_back(std::make_unique<UnpinCommand>());
    commands.push_back(std::make_unique<PinsCommand>());
    commands.push_back(std::make_unique<WhichCommand>());
    commands.push_back(std::make_unique<FollowCommand>());
    commands.push_back(std::make_unique<PromptCommand>());
    commands.push_back(std::make_unique<HereCommand>());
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
