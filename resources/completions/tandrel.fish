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
complete -c tandrel -n __fish_use_subcommand -a help -d 'Show the help'
complete -c tandrel -n __fish_use_subcommand -a version -d 'Show the version'
complete -c tandrel -n '__fish_seen_subcommand_from create' -l no-alias -d 'Do not add the agy-<name> shortcut'
complete -c tandrel -n '__fish_seen_subcommand_from create' -l no-share -d 'Do not link GEMINI.md, skills, MCP servers, plugins and hooks'
complete -c tandrel -n '__fish_seen_subcommand_from create' -a '(__tandrel_profiles)'
# The profile is the first word after these; what follows is agy's own, or after run a program
# and its own arguments, completed as after sudo.
complete -c tandrel -n '__fish_seen_subcommand_from prepare agy run; and test (count (commandline -opc)) -eq 2' -a '(__tandrel_profiles)'
complete -c tandrel -n 'set -l words (commandline -opc); test (count $words) -ge 3 -a "$words[2]" = run' -a '(__fish_complete_subcommand --fcs-skip=3)'
