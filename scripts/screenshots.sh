#!/usr/bin/env bash
# Renders every window and panel of demo mode to PNG files for the look checks.
# Usage: scripts/screenshots.sh [folder]   (default: screenshots/)
# Needs a built app (scripts/build.sh) and Xvfb. Each view is one line of the table below:
#   <file name> | <app arguments> | <window object name> | <object.property=value to set first>
# TANDREL_APP names another tandrel-app (an installed one); with TANDREL_SCREENSHOT_LOGS=1 each
# view's output is kept in <name>.log (the package test reads what the app loaded from them).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$root/screenshots}
app=${TANDREL_APP:-${TANDREL_BUILD_DIR:-$root/build}/bin/tandrel-app}
[ -x "$app" ] || { echo "✘ $app is not built: run scripts/build.sh first" >&2; exit 1; }
mkdir -p "$out"

views=$(cat <<'TABLE'
main-selected        | -demo -demo-select Acme     | main        |
main-sessions        | -demo -demo-select Work     | main        |
main-empty           | -demo                       | main        | main.selectionCleared=true
main-minimum-open    | -demo -demo-select Work     | main        | main.atMinimumSize=true
main-minimum-closed  | -demo -demo-select Team     | main        | main.atMinimumSize=true
main-minimum-main    | -demo -demo-select Personal | main        | main.atMinimumSize=true
main-same-account    | -demo -demo-same-account -demo-select Team | main |
main-wrong-account   | -demo -demo-wrong-account -demo-select Personal | main |
tray-wrong-account   | -demo -demo-wrong-account   | trayPanel   | main.trayPanelShown=true
start-in-menu        | -demo -demo-select Work     | main        | agyCard.startMenuShown=true
main-long-name       | -demo -demo-long-name       | main        |
main-long-name-min   | -demo -demo-long-name       | main        | main.atMinimumSize=true
row-menu             | -demo -demo-select Acme     | main        | sidebarRow.menuShown=true
main-star-asking     | -demo -star-test            | main        | starCard.phase=asking
main-star-thanked    | -demo -star-test            | main        | starCard.phase=thanked
new-profile-sheet    | -demo -demo-new             | main        |
delete-confirmation  | -demo -demo-select Acme     | main        | profileDetail.confirmDelete=true
primary-menu         | -demo -demo-select Acme     | main        | primaryMenuButton.menuShown=true
focus-menu-button    | -demo -demo-select Acme     | main        | main.tabs=1
focus-refresh        | -demo -demo-select Acme     | main        | main.tabs=2
focus-list           | -demo -demo-select Acme     | main        | main.tabs=3
focus-bar-switch     | -demo -demo-select Acme     | main        | main.tabs=4
focus-new-profile    | -demo -demo-select Acme     | main        | main.tabs=5
focus-detail-pill    | -demo -demo-select Acme     | main        | main.tabs=6
focus-reveal         | -demo -demo-select Acme     | main        | main.tabs=8
focus-start-in       | -demo -demo-select Acme     | main        | main.tabs=10
about                | -demo                       | main        | main.aboutShown=true
folder-chooser       | -demo -demo-select Acme     | main        | agyCard.folderChooserShown=true
bar-vertical         | -demo -demo-bar             | floatingBar |
bar-horizontal       | -demo -demo-bar-horizontal  | floatingBar |
tray-panel           | -demo                       | trayPanel   | main.trayPanelShown=true
settings             | -demo                       | settings    | main.settingsShown=true
update-check         | -demo                       | updates     | main.updateCheckShown=true
TABLE
)

# One virtual display for every view; -displayfd picks a free one without a race.
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
if ! read -r -t 20 display <"$work/display"; then
  echo "✘ Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

failed=0
while IFS='|' read -r name args window setting; do
  name=$(echo "$name" | xargs); window=$(echo "$window" | xargs); setting=$(echo "$setting" | xargs)
  [ -n "$name" ] || continue
  file="$out/$name.png"
  rm -f "$file"
  # shellcheck disable=SC2086 # the arguments column is a word list
  if DISPLAY=":$display" TANDREL_SCREENSHOT="$file" TANDREL_SCREENSHOT_WINDOW="$window" TANDREL_SCREENSHOT_SET="$setting" \
     timeout 60 "$app" $args >"$out/$name.log" 2>&1 && [ -s "$file" ]; then
    echo "✔ $file"
    [ "${TANDREL_SCREENSHOT_LOGS:-0}" = 1 ] || rm -f "$out/$name.log"
  else
    echo "✘ $name: no picture (see $out/$name.log)" >&2
    failed=1
  fi
done <<<"$views"
exit $failed
