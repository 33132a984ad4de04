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
        mapfile -t COMPREPLY < <(compgen -W 'create prepare agy run list pin unpin pins which follow prompt here doctor help version' -- "$cur")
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
        pin)
            # The profile, then the folder.
            if [ "$COMP_CWORD" -eq 2 ]; then
                mapfile -t COMPREPLY < <(compgen -W "$(_tandrel_profiles)" -- "$cur")
            elif [ "$COMP_CWORD" -eq 3 ]; then
                mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            fi
            ;;
        unpin)
            if [ "$COMP_CWORD" -eq 2 ] && [[ $cur == -* ]]; then
                mapfile -t COMPREPLY < <(compgen -W '--profile' -- "$cur")
            elif [ "$COMP_CWORD" -eq 3 ] && [ "${COMP_WORDS[2]}" = --profile ]; then
                mapfile -t COMPREPLY < <(compgen -W "$(_tandrel_profiles)" -- "$cur")
            elif [ "$COMP_CWORD" -eq 2 ]; then
                mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            fi
            ;;
        which)
            [ "$COMP_CWORD" -eq 2 ] && mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            ;;
        follow)
            [ "$COMP_CWORD" -eq 2 ] && mapfile -t COMPREPLY < <(compgen -W 'on off' -- "$cur")
            ;;
        doctor)
            if [[ $cur == -* ]]; then
                mapfile -t COMPREPLY < <(compgen -W '--json' -- "$cur")
            else
                mapfile -t COMPREPLY < <(compgen -W "$(_tandrel_profiles)" -- "$cur")
            fi
            ;;
        here)
            # A program and its own arguments, completed as after sudo.
            if declare -F _command_offset >/dev/null; then
                _command_offset 2
            elif [ "$COMP_CWORD" -eq 2 ]; then
                mapfile -t COMPREPLY < <(compgen -c -- "$cur")
            else
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            fi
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
