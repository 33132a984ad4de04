#include "homes/prompt_hook.h"

#include <QFile>

namespace PromptHook {

namespace {

QByteArray singleQuoted(QByteArray bytes)
{
    bytes.replace('\'', "'\\''");
    return '\'' + bytes + '\'';
}

QByteArray fishQuoted(QByteArray bytes)
{
    bytes.replace('\\', "\\\\");
    bytes.replace('\'', "\\'");
    return '\'' + bytes + '\'';
}

// bash has no way to resolve links without a program or cd: cd -P to the same folder sets PWD to
// its real path, which is taken, and PWD and OLDPWD are put back as they were.
const char *const bash = R"(__tandrel_prompt() {
    local table=@TABLE@ line dir here=$PWD old=${OLDPWD-}
    TANDREL_PROMPT=
    { IFS= read -r line <"$table"; } 2>/dev/null || return 0
    if [ "$line" != "${__tandrel_stamp-}" ]; then
        unset __tandrel_names
        declare -gA __tandrel_names
        __tandrel_stamp=
        while IFS= read -r line; do
            if [ -z "$__tandrel_stamp" ]; then __tandrel_stamp=$line; continue; fi
            __tandrel_names[${line#*$'\t'}]=${line%%$'\t'*}
        done <"$table"
    fi
    builtin cd -P . 2>/dev/null && dir=$PWD
    PWD=$here OLDPWD=$old
    while [ -n "${dir-}" ]; do
        if [ -n "${__tandrel_names[$dir]+x}" ]; then
            TANDREL_PROMPT=${__tandrel_names[$dir]}
            return 0
        fi
        dir=${dir%/*}
    done
}
case " ${PROMPT_COMMAND[*]-} " in
*__tandrel_prompt*) ;;
*)
    if [ "${BASH_VERSINFO[0]}${BASH_VERSINFO[1]}" -ge 51 ] 2>/dev/null; then
        PROMPT_COMMAND=(__tandrel_prompt "${PROMPT_COMMAND[@]}")
    else
        PROMPT_COMMAND="__tandrel_prompt${PROMPT_COMMAND:+; $PROMPT_COMMAND}"
    fi
    ;;
esac
)";

const char *const zsh = R"(__tandrel_prompt() {
    emulate -L zsh
    local table=@TABLE@ line dir
    typeset -g TANDREL_PROMPT=
    { IFS= read -r line <$table } 2>/dev/null || return 0
    if [[ $line != ${__tandrel_stamp-} ]]; then
        typeset -gA __tandrel_names
        __tandrel_names=()
        typeset -g __tandrel_stamp=
        while IFS= read -r line; do
            if [[ -z $__tandrel_stamp ]]; then __tandrel_stamp=$line; continue; fi
            __tandrel_names[${line#*$'\t'}]=${line%%$'\t'*}
        done <$table
    fi
    dir=${PWD:A}
    while [[ -n $dir ]]; do
        if (( ${+__tandrel_names[$dir]} )); then
            TANDREL_PROMPT=${__tandrel_names[$dir]}
            return 0
        fi
        dir=${dir%/*}
    done
}
autoload -Uz add-zsh-hook
add-zsh-hook precmd __tandrel_prompt
)";

// fish has no associative arrays: each listed folder becomes a variable of its own, named by
// string escape, which fish finds by name. The answer is kept while neither the folder nor the
// table changes, since fish's own steps are what a prompt would wait for.
const char *const fish = R"(function __tandrel_prompt --on-event fish_prompt
    set -l table @TABLE@
    set -l stamp
    test -f $table; and read -l stamp < $table
    if test "$stamp" = "$__tandrel_stamp"; and test "$PWD" = "$__tandrel_pwd"
        return 0
    end
    set -g __tandrel_pwd $PWD
    set -g TANDREL_PROMPT
    if test "$stamp" != "$__tandrel_stamp"
        for old in (set -n | string match '__tandrel_f_*')
            set -e $old
        end
        if test -n "$stamp"
            set -l names (string replace -r '\t.*' '' < $table)[2..]
            set -l keys (string replace -r '^[^\t]*\t' '' < $table | string escape --style=var)[2..]
            for i in (seq (count $keys))
                set -g __tandrel_f_$keys[$i] $names[$i]
            end
        end
        set -g __tandrel_stamp $stamp
    end
    test -n "$stamp"; or return 0
    set -l dir (path resolve -- $PWD)
    while test -n "$dir" -a "$dir" != /
        set -l key __tandrel_f_(string escape --style=var -- $dir)
        if set -q $key
            set -g TANDREL_PROMPT $$key
            return 0
        end
        set dir (path dirname -- $dir)
    end
end
)";

}

std::optional<QByteArray> text(const QString &shell, const QString &tablePath)
{
    const QByteArray table = QFile::encodeName(tablePath);
    if (shell == QLatin1String("bash"))
        return QByteArray(bash).replace("@TABLE@", singleQuoted(table));
    if (shell == QLatin1String("zsh"))
        return QByteArray(zsh).replace("@TABLE@", singleQuoted(table));
    if (shell == QLatin1String("fish"))
        return QByteArray(fish).replace("@TABLE@", fishQuoted(table));
    return std::nullopt;
}

}
