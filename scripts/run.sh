#!/usr/bin/env bash
# Installs what is missing, builds, and starts the app with the given arguments.
# Without a display it starts on a virtual one and saves a screenshot.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
app="${TANDREL_BUILD_DIR:-$root/build}/bin/tandrel-app"

for arg in "$@"; do
  case "$arg" in --status|--help|-h|--version) exec "$app" "$@" ;; esac
done

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$app" "$@"
fi

display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
log="${TMPDIR:-/tmp}/tandrel-app-$$.log"
DISPLAY=$display "$app" "$@" >"$log" 2>&1 &
app_pid=$!
shot="$root/screenshot-$(date +%Y%m%d-%H%M%S).png"
sleep 4 # let the first frame render
if ! kill -0 "$app_pid" 2>/dev/null; then
  kill "$xvfb_pid" 2>/dev/null || true
  echo "tandrel-app stopped at once; its output:" >&2
  cat "$log" >&2
  exit 1
fi
if DISPLAY=$display import -window root "$shot" 2>/dev/null; then
  echo "No display found: started on the virtual display $display; screenshot saved to $shot"
else
  echo "No display found: started on the virtual display $display (the screenshot could not be taken)"
fi
echo "Its output goes to $log"
echo "Stop it with: kill $app_pid $xvfb_pid"
