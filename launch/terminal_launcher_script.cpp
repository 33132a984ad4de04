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
        // With job control the command gets the terminal in a process group of its own, and
        // the terminal comes back to this script when it ends, so the shell left in the window
        // starts in the foreground with job control of its own.
        R"sh(  printf '%s\n' 'set -m 2>/dev/null')sh",
        R"sh(  printf '%s\n' "cd '$(esc "$home")' 2>/dev/null")sh",
        R"sh(  printf '%s\n' 'clear')sh",
        R"sh(  printf '%s\n' "printf '\\033]0;%s\\007' '$(esc "$title")'")sh",
        // The command's program starts as one started from a prompt, every signal at its
        // default, so that Ctrl+Z can stop it: an interactive bash that runs a -c command in
        // its own process hands on the job-control signals it ignores itself, and fish starts
        // programs with two of the C library's own signals ignored. So the login shell only
        // sets up the environment, then replaces itself, through env resetting every signal,
        // by a bash that runs the command and replaces itself by its last program.
        R"sh(  printf '%s\n' "TANDREL_AGY_COMMAND='$(esc "$cmd")' '$(esc "$login")' $flags -c \)sh",
        R"sh(    'exec /usr/bin/env -u TANDREL_AGY_COMMAND --default-signal /bin/bash -c \"\$TANDREL_AGY_COMMAND\"'")sh",
        // Stopped (Ctrl+Z; the status is 128 plus the stop signal), the program waits while a
        // login shell runs in the window; leaving that shell brings the program back.
        R"sh(  printf '%s\n' 'status=$?' 'while [ "$status" -ge 148 ] && [ "$status" -le 150 ]; do')sh",
        R"sh(  printf '%s\n' "  printf '\\n%s\\n' 'agy is stopped. Leave this shell (exit) to go back to it.'")sh",
        R"sh(  printf '%s\n' "  '$(esc "$login")' -l" '  fg >/dev/null' '  status=$?' 'done')sh",
        R"sh(  printf '%s\n' "exec '$(esc "$login")' -l")sh",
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
