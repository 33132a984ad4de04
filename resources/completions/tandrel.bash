# bash completion for the tandrel command
_tandrel_profiles()
{
    local entry
    for entry in "$HOME"/.tandrel/*/; do
        entry=${entry%/}
        [ -e "$entry/.tandrel-profile-name" ] && printf '%s\n' "${entry##*/}"
    done
}

# A program from word $1 on and its own arguments after it, completed as after sudo (through
# bash-completion where it is loaded). Reads cur from _tandrel.
_tandrel_program_from()
{
    if declare -F _command_offset >/dev/null; then
        _command_offset "$1"
    elif [ "$COMP_CWORD" -eq "$1" ]; then
        mapfile -t COMPREPLY < <(compgen -c -- "$cur")
    else
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
}

_tandrel()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    if [ "$COMP_CWORD" -eq 1 ]; then
        mapfile -t COMPREPLY < <(compgen -W 'create prepare agy run list status open remove pin unpin pins which follow prompt here doctor help version' -- "$cur")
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
        open)
            case ${COMP_WORDS[COMP_CWORD - 1]} in
                --in | --folder) mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
                *)
                    if [[ $cur == -* ]]; then
                        mapfile -t COMPREPLY < <(compgen -W '--app --ide --agy --in --folder' -- "$cur")
                    elif [ "$COMP_CWORD" -eq 2 ]; then
                        mapfile -t COMPREPLY < <(compgen -W "$(_tandrel_profiles)" -- "$cur")
                    fi
                    ;;
            esac
            ;;
        prepare | agy | remove)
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
            if [[ $cur == -* ]]; then
                mapfile -t COMPREPLY < <(compgen -W '--json' -- "$cur")
            elif [ "$COMP_CWORD" -eq 2 ]; then
                mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            fi
            ;;
        pins)
            [[ $cur == -* ]] && mapfile -t COMPREPLY < <(compgen -W '--json' -- "$cur")
            ;;
        prompt)
            if [ "$COMP_CWORD" -eq 2 ] && [[ $cur == -* ]]; then
                mapfile -t COMPREPLY < <(compgen -W '--init' -- "$cur")
            elif [ "$COMP_CWORD" -eq 3 ] && [ "${COMP_WORDS[2]}" = --init ]; then
                mapfile -t COMPREPLY < <(compgen -W 'bash zsh fish' -- "$cur")
            fi
            ;;
        follow)
            [ "$COMP_CWORD" -eq 2 ] && mapfile -t COMPREPLY < <(compgen -W 'on off' -- "$cur")
            ;;
        list)
            [[ $cur == -* ]] && mapfile -t COMPREPLY < <(compgen -W '--json' -- "$cur")
            ;;
        status)
            [[ $cur == -* ]] && mapfile -t COMPREPLY < <(compgen -W '--json --watch' -- "$cur")
            ;;
        doctor)
            if [[ $cur == -* ]]; then
                mapfile -t COMPREPLY < <(compgen -W '--json' -- "$cur")
            else
                mapfile -t COMPREPLY < <(compgen -W "$(_tandrel_profiles)" -- "$cur")
            fi
            ;;
        here)
            _tandrel_program_from 2
            ;;
        run)
            # The profile, then a program and its own arguments.
            if [ "$COMP_CWORD" -eq 2 ]; then
                mapfile -t COMPREPLY < <(compgen -W "$(_tandrel_profiles)" -- "$cur")
            else
                _tandrel_program_from 3
            fi
            ;;
    esac
}
complete -F _tandrel tandrel
