#include "launch/terminal_launcher_script.h"

#include <QStringList>

namespace Terminal {

QString launcherScript()
{
    // The file the terminal runs is written where only this user can write: the runtime
    // folder when it is private, else a fresh folder with a name nobody can foresee, made
    // private by mktemp and removed again by the file. A failure says why on standard error
    // and ends the script with a failure status.
    static const char *const lines[] = {
        R"sh(app="$1"; title="$2"; cmd="$3")sh",
        R"sh(# The command runs in the user's own login shell, so it finds agy on the PATH)sh",
        R"sh(# that shell sets up (fish users keep it in fish's config, which bash never reads).)sh",
        R"sh(account=$(/usr/bin/getent passwd "$(/usr/bin/id -u)" 2>/dev/null))sh",
        R"sh(login=${account##*:})sh",
        R"sh(# The window starts in the user's home, as a new terminal window does; the app hands)sh",
        R"sh(# over its real home as HOME.)sh",
        R"sh(home=${HOME:-})sh",
        R"sh([ -d "$home" ] || home=$(printf '%s' "$account" | /usr/bin/cut -d: -f6))sh",
        R"sh([ -x "$login" ] || login="${SHELL:-/bin/bash}")sh",
        R"sh([ -x "$login" ] || login=/bin/sh)sh",
        R"sh(case "$login" in */fish) flags=-l ;; *) flags=-il ;; esac)sh",
        R"sh(fail() { printf '%s\n' "$1" >&2; exit 1; })sh",
        R"sh(private() { [ -d "$1" ] && [ ! -L "$1" ] && [ -O "$1" ] && [ "$(/usr/bin/stat -c %a "$1")" = 700 ]; })sh",
        R"sh(dir=; fresh=)sh",
        R"sh(if [ -n "${XDG_RUNTIME_DIR:-}" ] && private "$XDG_RUNTIME_DIR"; then)sh",
        R"sh(  dir="$XDG_RUNTIME_DIR/tandrel"; /bin/mkdir -p -m 700 "$dir" 2>/dev/null)sh",
        R"sh(fi)sh",
        R"sh(if [ -z "$dir" ] || ! private "$dir"; then)sh",
        R"sh(  dir=$(/usr/bin/mktemp -d "${TMPDIR:-/tmp}/tandrel-XXXXXXXXXX" 2>/dev/null) && fresh=1 \)sh",
        R"sh(    || fail "no private folder could be made for the file the window runs")sh",
        R"sh(fi)sh",
        R"sh(private "$dir" || fail "no private folder could be made for the file the window runs")sh",
        R"sh(file="$dir/agy-$$.sh")sh",
        R"sh(esc() { printf '%s' "$1" | /usr/bin/sed "s/'/'\\\\''/g"; })sh",
        R"sh({)sh",
        R"sh(  printf '%s\n' '#!/bin/sh')sh",
        R"sh(  printf '%s\n' '/bin/rm -f "$0"')sh",
        R"sh(  [ -z "$fresh" ] || printf '%s\n' '/bin/rmdir "${0%/*}" 2>/dev/null')sh",
        R"sh(  printf '%s\n' "cd '$(esc "$home")' 2>/dev/null")sh",
        R"sh(  printf '%s\n' 'clear')sh",
        R"sh(  printf '%s\n' "printf '\\033]0;%s\\007' '$(esc "$title")'")sh",
        // The command's program starts as one started from a prompt, every signal at its
        // default, so that Ctrl+Z can stop it. bash, zsh and fish start it as the first job of
        // the user's own interactive shell once that shell's startup files have run, so the
        // shell's fg brings it back and its job line names the command as written; env resets
        // the signals the window's shell was started with ignored, which a shell hands on.
        R"sh(  printf '%s\n' "TANDREL_AGY_COMMAND='$(esc "$cmd")'; export TANDREL_AGY_COMMAND")sh",
        R"sh(  case "${login##*/}" in)sh",
        // bash reads no rcfile as a login shell: this one reads the login files as a login
        // shell does, then runs the command with job control on.
        R"sh(  bash) printf '%s\n' "exec /usr/bin/env --default-signal '$(esc "$login")' --rcfile /dev/fd/3 -i 3<<'TANDREL_RC'" \)sh",
        R"sh(      'exec 3<&-' 'tandrel_agy=$TANDREL_AGY_COMMAND; unset TANDREL_AGY_COMMAND' \)sh",
        R"sh(      '[ -r /etc/profile ] && . /etc/profile' \)sh",
        R"sh(      'if [ -r ~/.bash_profile ]; then . ~/.bash_profile; elif [ -r ~/.bash_login ]; then . ~/.bash_login; elif [ -r ~/.profile ]; then . ~/.profile; fi' \)sh",
        R"sh(      'set -m' 'eval "$tandrel_agy"' 'unset tandrel_agy' 'TANDREL_RC' ;;)sh",
        // zsh reads its startup files from a ZDOTDIR of the launcher's, whose files read the
        // user's own (from where the user's ZDOTDIR points, which their .zshenv may move) and
        // whose last login file removes the folder, gives ZDOTDIR back and runs the command.
        R"sh(  zsh))sh",
        R"sh(    zdot="$dir/agy-$$.zsh"; /bin/mkdir -m 700 "$zdot" || fail "the file the window runs could not be written")sh",
        R"sh(    for name in .zshenv .zprofile .zshrc; do)sh",
        R"sh(      { [ "$name" != .zshenv ] || printf '%s\n' 'tandrel_ours=$ZDOTDIR tandrel_theirs=${TANDREL_ZDOTDIR:-$HOME} tandrel_had=${TANDREL_ZDOTDIR+1}' \)sh",
        R"sh(          'unset TANDREL_ZDOTDIR')sh",
        R"sh(        printf '%s\n' 'ZDOTDIR=$tandrel_theirs' "[[ -r \$ZDOTDIR/$name ]] && . \$ZDOTDIR/$name" \)sh",
        R"sh(          'tandrel_theirs=${ZDOTDIR:-$HOME} ZDOTDIR=$tandrel_ours')sh",
        R"sh(      } > "$zdot/$name" || fail "the file the window runs could not be written")sh",
        R"sh(    done)sh",
        R"sh(    { printf '%s\n' '/bin/rm -rf -- "$tandrel_ours"')sh",
        R"sh(      [ -z "$fresh" ] || printf '%s\n' '/bin/rmdir -- "${tandrel_ours%/*}" 2>/dev/null')sh",
        R"sh(      printf '%s\n' 'ZDOTDIR=$tandrel_theirs' '[[ -r $ZDOTDIR/.zlogin ]] && . $ZDOTDIR/.zlogin' \)sh",
        R"sh(        '[[ -z $tandrel_had && ${ZDOTDIR:-$HOME} == $HOME ]] && unset ZDOTDIR' \)sh",
        R"sh(        'tandrel_agy=$TANDREL_AGY_COMMAND; unset TANDREL_AGY_COMMAND tandrel_ours tandrel_theirs tandrel_had' \)sh",
        R"sh(        'setopt monitor' 'eval "$tandrel_agy"' 'unset tandrel_agy')sh",
        R"sh(    } > "$zdot/.zlogin" || fail "the file the window runs could not be written")sh",
        R"sh(    printf '%s\n' "TANDREL_ZDOTDIR=\"\${ZDOTDIR-}\"; [ -n \"\${ZDOTDIR+1}\" ] && export TANDREL_ZDOTDIR")sh",
        R"sh(    printf '%s\n' "ZDOTDIR='$(esc "$zdot")' exec /usr/bin/env --default-signal '$(esc "$login")' -il" ;;)sh",
        // fish runs the init command after its config; the command is bash's text, which fish
        // would read otherwise, so a bash runs it as fish's job.
        R"sh(  fish) printf '%s\n' "exec /usr/bin/env --default-signal '$(esc "$login")' -l -C \)sh",
        R"sh('status job-control full; set -l agy \$TANDREL_AGY_COMMAND; set -e TANDREL_AGY_COMMAND; /bin/bash -c \$agy; status job-control interactive'" ;;)sh",
        // Any other shell sets up the environment, then replaces itself, through env, by a
        // bash that runs the command and replaces itself by its last program. With job
        // control the command gets the terminal in a process group of its own, and the
        // terminal comes back to this script when it ends.
        R"sh(  *) printf '%s\n' 'set -m 2>/dev/null')sh",
        R"sh(    printf '%s\n' "'$(esc "$login")' $flags -c \)sh",
        R"sh(      'exec /usr/bin/env -u TANDREL_AGY_COMMAND --default-signal /bin/bash -c \"\$TANDREL_AGY_COMMAND\"'")sh",
        // Stopped (Ctrl+Z; the status is 128 plus the stop signal), the program waits while a
        // login shell runs in the window; leaving that shell brings the program back.
        R"sh(    printf '%s\n' 'status=$?; unset TANDREL_AGY_COMMAND' 'while [ "$status" -ge 148 ] && [ "$status" -le 150 ]; do')sh",
        R"sh(    printf '%s\n' "  printf '\\n%s\\n' 'agy is stopped. Leave this shell (exit) to go back to it.'")sh",
        R"sh(    printf '%s\n' "  '$(esc "$login")' -l" '  fg >/dev/null' '  status=$?' 'done')sh",
        R"sh(    printf '%s\n' "exec '$(esc "$login")' -l" ;;)sh",
        R"sh(  esac)sh",
        R"sh(} > "$file" || fail "the file the window runs could not be written")sh",
        R"sh(/bin/chmod 700 "$file")sh",
        R"sh(# Each terminal's own way to run a program in its new window.)sh",
        R"sh(case "${app##*/}" in)sh",
        R"sh(  gnome-terminal) set -- -- /bin/sh "$file" ;;)sh",
        R"sh(  xfce4-terminal) set -- -x /bin/sh "$file" ;;)sh",
        R"sh(  kitty) set -- /bin/sh "$file" ;;)sh",
        R"sh(  wezterm) set -- start -- /bin/sh "$file" ;;)sh",
        // Warp runs no program named on its command line and opens a folder for a path=
        // address; it runs commands of a launch configuration, which removes itself here.
        R"sh(  warp-terminal))sh",
        R"sh(    conf="${XDG_DATA_HOME:-$HOME/.local/share}/warp-terminal/launch_configurations")sh",
        R"sh(    /bin/mkdir -p "$conf" 2>/dev/null || fail "Warp's launch configurations folder could not be made")sh",
        R"sh(    name="tandrel-agy-$$")sh",
        R"sh(    run="/bin/rm -f '$(esc "$conf/$name.yaml")'; exec /bin/sh '$(esc "$file")'")sh",
        R"sh(    printf '%s\n' '---' "name: $name" 'windows:' '  - tabs:' '      - layout:' '          commands:' \)sh",
        R"sh(      "            - exec: '$(printf '%s' "$run" | /usr/bin/sed "s/'/''/g")'" > "$conf/$name.yaml" \)sh",
        R"sh(      || fail "Warp's launch configuration could not be written")sh",
        R"sh(    set -- "warp://launch/$name" ;;)sh",
        R"sh(  *) set -- -e /bin/sh "$file" ;;)sh",
        R"sh(esac)sh",
        R"sh(cd "$home" 2>/dev/null)sh",
        R"sh(exec /usr/bin/setsid -f "$app" "$@" </dev/null >/dev/null 2>&1)sh",
    };
    QStringList text;
    for (const char *line : lines)
        text.append(QString::fromUtf8(line));
    return text.join(QLatin1Char('\n'));
}

}
