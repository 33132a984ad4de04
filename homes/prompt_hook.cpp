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

const char *const fish = R"(function __tandrel_prompt --on-event fish_prompt
    set -g TANDREL_PROMPT
    set -l table @TABLE@
    test -f $table; or return 0
    read -l stamp < $table; or return 0
    if test "$stamp" != "$__tandrel_stamp"
        set -g __tandrel_names (string replace -r '\t.*' '' < $table)[2..]
        set -g __tandrel_folders (string replace -r '^[^\t]*\t' '' < $table)[2..]
        set -g __tandrel_stamp $stamp
    end
    set -l dir (path resolve -- $PWD)
    while test -n "$dir"
        if set -l i (contains -i -- $dir $__tandrel_folders)
            set -g TANDREL_PROMPT $__tandrel_names[$i]
            return 0
        end
        set dir (string replace -r '/[^/]*$' '' -- $dir)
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
