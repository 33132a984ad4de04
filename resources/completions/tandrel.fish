# fish completion for the tandrel command
function __tandrel_profiles
    for entry in $HOME/.tandrel/*/
        set -l entry (string trim --right --chars=/ -- $entry)
        test -e $entry/.tandrel-profile-name; and basename -- $entry
    end
end

complete -c tandrel -f
complete -c tandrel -n __fish_use_subcommand -a create -d 'Make a profile home, or repair it'
complete -c tandrel -n __fish_use_subcommand -a prepare -d 'Make sure a profile is ready for a launch'
complete -c tandrel -n __fish_use_subcommand -a agy -d 'Run agy as a profile'
complete -c tandrel -n __fish_use_subcommand -a run -d 'Run a program as a profile'
complete -c tandrel -n __fish_use_subcommand -a list -d 'Show the profiles'
complete -c tandrel -n __fish_use_subcommand -a status -d 'Show every profile with its sign-in and what runs'
complete -c tandrel -n __fish_use_subcommand -a open -d "Open a profile's app, IDE or agy"
complete -c tandrel -n __fish_use_subcommand -a remove -d 'Remove a profile as the app does'
complete -c tandrel -n __fish_use_subcommand -a pin -d 'Pin a folder to a profile'
complete -c tandrel -n __fish_use_subcommand -a unpin -d "Take a folder's pin away"
complete -c tandrel -n __fish_use_subcommand -a pins -d 'Show every pin'
complete -c tandrel -n __fish_use_subcommand -a which -d 'Show the profile that serves a folder'
complete -c tandrel -n __fish_use_subcommand -a follow -d 'Whether plain agy follows the pins'
complete -c tandrel -n __fish_use_subcommand -a prompt -d 'Show the profile of this folder, for a prompt'
complete -c tandrel -n __fish_use_subcommand -a here -d 'Run a program as the profile of this folder'
complete -c tandrel -n __fish_use_subcommand -a doctor -d 'Check the profiles'
complete -c tandrel -n __fish_use_subcommand -a help -d 'Show the help'
complete -c tandrel -n __fish_use_subcommand -a version -d 'Show the version'
complete -c tandrel -n '__fish_seen_subcommand_from create' -l no-alias -d 'Do not add the agy-<name> shortcut'
complete -c tandrel -n '__fish_seen_subcommand_from create' -l no-share -d 'Do not link GEMINI.md, skills, MCP servers, plugins and hooks'
complete -c tandrel -n '__fish_seen_subcommand_from create' -a '(__tandrel_profiles)'
# The profile is the first word after these; what follows is agy's own, or after run a program
# and its own arguments, completed as after sudo.
complete -c tandrel -n '__fish_seen_subcommand_from open' -l app -d 'The Antigravity app'
complete -c tandrel -n '__fish_seen_subcommand_from open' -l ide -d 'The Antigravity IDE'
complete -c tandrel -n '__fish_seen_subcommand_from open' -l agy -d 'agy in a terminal'
complete -c tandrel -n '__fish_seen_subcommand_from open' -l in -r -d 'The folder agy starts in' -a '(__fish_complete_directories (commandline -ct) "")'
complete -c tandrel -n '__fish_seen_subcommand_from open' -l folder -r -d 'The folder whose pins choose the profile' -a '(__fish_complete_directories (commandline -ct) "")'
complete -c tandrel -n '__fish_seen_subcommand_from prepare agy run open remove; and test (count (commandline -opc)) -eq 2' -a '(__tandrel_profiles)'
complete -c tandrel -n 'set -l words (commandline -opc); test (count $words) -ge 3 -a "$words[2]" = run' -a '(__fish_complete_subcommand --fcs-skip=3)'
# pin: the profile, then the folder; unpin and which: a folder; here: a program and its own
# arguments.
complete -c tandrel -n '__fish_seen_subcommand_from pin doctor; and test (count (commandline -opc)) -eq 2' -a '(__tandrel_profiles)'
complete -c tandrel -n '__fish_seen_subcommand_from doctor' -l json -d 'One JSON object, for scripts'
complete -c tandrel -n '__fish_seen_subcommand_from list status pins which' -l json -d 'JSON, for scripts'
complete -c tandrel -n '__fish_seen_subcommand_from prompt; and test (count (commandline -opc)) -eq 2' -l init -d "The hook for the shell's prompt"
complete -c tandrel -n 'set -l words (commandline -opc); test (count $words) -eq 3 -a "$words[2]" = prompt -a "$words[3]" = --init' -a 'bash zsh fish'
complete -c tandrel -n '__fish_seen_subcommand_from status' -l watch -d 'Show it again on each change'
complete -c tandrel -n '__fish_seen_subcommand_from pin; and test (count (commandline -opc)) -eq 3' -a '(__fish_complete_directories (commandline -ct) "")'
complete -c tandrel -n '__fish_seen_subcommand_from unpin which; and test (count (commandline -opc)) -eq 2' -a '(__fish_complete_directories (commandline -ct) "")'
complete -c tandrel -n '__fish_seen_subcommand_from follow; and test (count (commandline -opc)) -eq 2' -a 'on off'
complete -c tandrel -n '__fish_seen_subcommand_from unpin; and test (count (commandline -opc)) -eq 2' -l profile -d 'Every pin of a profile'
complete -c tandrel -n 'set -l words (commandline -opc); test (count $words) -eq 3 -a "$words[2]" = unpin -a "$words[3]" = --profile' -a '(__tandrel_profiles)'
complete -c tandrel -n 'set -l words (commandline -opc); test (count $words) -ge 2 -a "$words[2]" = here' -a '(__fish_complete_subcommand --fcs-skip=2)'
