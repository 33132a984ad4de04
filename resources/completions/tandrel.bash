# bash completion for the tandrel command
_tandrel_profiles()
{
    local entry
    for entry in "$HOME"/.tandrel/*/; do
        entry=${entry%/}
        [ -e "$entry/.tandrel-profile-name" ] && printf '%s\n' "${entry##*/}"
    done
}

_tandrel()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    if [ "$COMP_CWORD" -eq 1 ]; then
        mapfile -t COMPREPLY < <(compgen -W 'create prepare agy run list help version' -- "$cur")
        return
    fi
    case ${COMP_WORDS[1]} in
        create)
            if [[ $cur == -* ]]; then
                mapfile -t COMPREPLY < <(compgen -W '--no-alias --no-share' -- "$cur")
            else
                mapfile -t COMPREPLY < <(compgen -W "$(_tandrel_profiles)" -- "$cur")
            fi
            ;;
        prepare | agy)
            [ "$COMP_CWORD" -eq 2 ] && mapfile -t COMPREPLY < <(compgen -W "$(_tandrel_profiles)" -- "$cur")
            ;;
        run)
            # The profile, then a program and its own arguments, completed as after sudo.
            if [ "$COMP_CWORD" -eq 2 ]; then
                mapfile -t COMPREPLY < <(compgen -W "$(_tandrel_profiles)" -- "$cur")
            elif declare -F _command_offset >/dev/null; then
                _command_offset 3
            elif [ "$COMP_CWORD" -eq 3 ]; then
                mapfile -t COMPREPLY < <(compgen -c -- "$cur")
            else
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            fi
            ;;
    esac
}
complete -F _tandrel tandrel
