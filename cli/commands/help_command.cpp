#include "cli/commands/help_command.h"

// Laid out as help2man reads it, so the manual page made from it keeps one entry per command
// and option: a description follows the name after two spaces, or starts on the next line at
// column 21.
QString HelpCommand::text(bool bold)
{
    static const QString body = QString::fromUtf8(
        "%1 sets up separate Antigravity profiles, each in its own home folder.\n"
        "\n"
        "Usage: tandrel <command> [arguments]\n"
        "\n"
        "Commands:\n"
        "  tandrel create <name> [--no-alias] [--no-share]\n"
        "                    Make ~/.tandrel/<name>, or repair it. It links your git, gh, ssh\n"
        "                    and shell set-up.\n"
        "  tandrel prepare <name>\n"
        "                    Make sure the profile is ready for a launch.\n"
        "  tandrel agy <name> [agy arguments]\n"
        "                    Run agy as the profile: in its home, with the desktop's keyring\n"
        "                    out of its sight.\n"
        "  tandrel run <name> <program> [arguments]\n"
        "                    Run any program that way.\n"
        "  tandrel list [--json]\n"
        "                    Show the profiles: on a terminal with Main and who is signed in,\n"
        "                    else one folder name a line; --json gives every profile's record.\n"
        "  tandrel status [--json] [--watch]\n"
        "                    Show every profile with its sign-in and what runs under it;\n"
        "                    --watch shows it again on each change, until stopped.\n"
        "  tandrel open <name> --app|--ide|--agy [--in <folder>]\n"
        "                    Open the profile's Antigravity app, IDE or agy (in <folder>), in\n"
        "                    the running Tandrel app, else in one started in the background.\n"
        "  tandrel open --folder <folder> --agy|--app|--ide\n"
        "                    Open agy, the app or the IDE in the folder as the profile its\n"
        "                    pins give it (Main without one).\n"
        "  tandrel remove <name>\n"
        "                    Remove the profile as the app does: its home to the Trash, its\n"
        "                    pins and shortcuts with it. Not Main, nor while its programs run.\n"
        "  tandrel pin <name> [folder]\n"
        "                    Pin the folder (the current one when left out) and everything in\n"
        "                    it to the profile: plain agy there runs as the profile.\n"
        "  tandrel unpin [folder]\n"
        "                    Take the folder's pin away; with --profile <name>, every pin of\n"
        "                    the profile.\n"
        "  tandrel pins [--json]\n"
        "                    Show every pin: the folder and its profile.\n"
        "  tandrel which [folder] [--json]\n"
        "                    Show the profile that serves the folder: its pin, or its nearest\n"
        "                    pinned parent's, else Main.\n"
        "  tandrel follow [on|off]\n"
        "                    Whether plain agy follows the pins (on at first); off keeps the\n"
        "                    pins for tandrel here and which.\n"
        "  tandrel prompt [--init bash|zsh|fish]\n"
        "                    Show the profile of the current folder, nothing for Main; fast\n"
        "                    enough for a shell prompt. --init gives the shell's prompt hook.\n"
        "  tandrel here <program> [arguments]\n"
        "                    Run the program as the profile of the current folder (plain agy\n"
        "                    does this), or as you where no pin applies.\n"
        "  tandrel doctor [name] [--json]\n"
        "                    Check every profile (or one): its home, who is signed in, two\n"
        "                    profiles on one account, shared links, shortcuts, the keyring out\n"
        "                    of reach, and agy, the app and the pins. Exit status 1 on any ✘.\n"
        "  tandrel help      Show this help.\n"
        "  tandrel version   Show the version.\n"
        "\n"
        "Options of create:\n"
        "  --no-share        Don't link GEMINI.md, skills, MCP servers, plugins and hooks\n"
        "                    from ~/.gemini.\n"
        "  --no-alias        Don't add the agy-<name> shortcut to bash, zsh or fish.\n"
        "\n"
        "Names start with a letter and hold letters, numbers, - and _ (32 characters at most).\n"
        "The Tandrel app, tandrel-app, shows the same profiles in a window (see: tandrel-app --help).\n");
    return body.arg(bold ? QStringLiteral("\x1b[1mtandrel\x1b[0m") : QStringLiteral("tandrel"));
}

int HelpCommand::run(const QStringList &arguments, CommandOutput &output)
{
    if (!arguments.isEmpty())
        return output.fail(QStringLiteral("help takes no arguments. See: tandrel help"));
    output.out(text(output.outIsTerminal()));
    return 0;
}
