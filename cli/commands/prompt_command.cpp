#include "cli/commands/prompt_command.h"

#include "cli/commands/pin_verbs.h"
#include "core/prompt_table.h"
#include "homes/prompt_hook.h"

QString PromptCommand::help() const
{
    return QStringLiteral("Show the profile of the current folder, nothing for Main; --init <shell> gives the prompt "
                          "hook that shows it without starting a program.");
}

QString PromptCommand::usage() const
{
    return QStringLiteral("tandrel prompt [--init bash|zsh|fish]");
}

// Silent on any trouble: it runs before a prompt.
int PromptCommand::run(const QStringList &arguments, CommandOutput &output)
{
    if (arguments.size() == 2 && arguments.first() == QLatin1String("--init")) {
        const std::optional<QByteArray> hook = PromptHook::text(arguments.at(1), PromptTable::path());
        if (!hook)
            return output.fail(QStringLiteral("prompt --init takes bash, zsh or fish, not %1. See: tandrel help").arg(arguments.at(1)));
        // A table made before this version, or edited pins, are taken in at every shell's start.
        PromptTable::write();
        output.out(QString::fromUtf8(*hook));
        return 0;
    }
    if (!arguments.isEmpty())
        return output.fail(QStringLiteral("prompt takes no arguments. See: tandrel help"));
    const QByteArray folder = PinVerbs::currentFolder();
    if (folder.isEmpty())
        return 0;
    const std::optional<PinsFile::Pin> pin = PinsFile::serving(PinsFile::read(), folder);
    if (!pin)
        return 0;
    const PinVerbs::Profiles profiles = PinVerbs::readProfiles();
    if (const Profile *p = profiles.withId(pin->profile); p && !p->isMain())
        output.out(p->name + QLatin1Char('\n'));
    return 0;
}
