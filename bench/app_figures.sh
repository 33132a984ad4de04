#!/usr/bin/env bash
# Figures of the running app: time from process start to the first frame, resident memory
# after start, and CPU used while idle, on the software and the OpenGL scene graph, in demo
# mode and with 10 real profiles (made by the setup script in a throwaway account).
# Prints figures; asserts nothing. Needs root (useradd), Xvfb and a built app.
# Usage: bench/app_figures.sh   (IDLE_SECONDS=60 by default)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TANDREL_BUILD_DIR:-$root/build}
app=$build/bin/tandrel-app
script=$build/bin/tandrel
idle=${IDLE_SECONDS:-60}
settle=3
[ -x "$app" ] || { echo "✘ $app is not built" >&2; exit 1; }
ticks=$(getconf CLK_TCK)
work=$(mktemp -d)
# shellcheck source=bench/bench_account.sh
. "$root/bench/bench_account.sh"

cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  bench_account_remove
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own, open to the throwaway account (no access control on it).
Xvfb -displayfd 3 -ac -nolisten tcp -screen 0 1600x1000x24 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
display=:$(head -n1 "$work/display")

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# measure <label> <account or ""> <scene graph variable> <arguments...>
measure() {
  local label=$1 account=$2 backend=$3
  shift 3
  local log=$work/$label.log env=(DISPLAY="$display" LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin
    QT_LOGGING_RULES="qt.scenegraph.time.renderloop=true" QT_MESSAGE_PATTERN="frame-log %{message}" "$backend")
  local start pid=""
  start=$(date +%s%N)
  if [ -n "$account" ]; then
    runuser -u "$account" -- env -i HOME="/tmp/$account-home" USER="$account" "${env[@]}" "$app" "$@" >"$log" 2>&1 &
  else
    env -i HOME="$work" "${env[@]}" "$app" "$@" >"$log" 2>&1 &
  fi
  local job=$!
  local first=""
  for _ in $(seq 4000); do
    if grep -q "frame-log" "$log" 2>/dev/null; then first=$(( ($(date +%s%N) - start) / 1000000 )); break; fi
    sleep 0.005
  done
  # env execs the app; runuser stays its parent.
  pid=$job
  if [ -n "$account" ]; then
    for _ in $(seq 100); do
      pid=$(pgrep -n -x tandrel-app -u "$account" || true)
      [ -n "$pid" ] && break
      sleep 0.05
    done
  fi
  sleep "$settle"
  local rss before after
  rss=$(awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
  before=$(cpu_ticks "$pid")
  sleep "$idle"
  after=$(cpu_ticks "$pid")
  kill "$pid"
  wait "$job" 2>/dev/null || true
  printf '%-34s first frame %5s ms   RSS %6s MB   idle CPU %5s %% of a core\n' "$label" "${first:-?}" "$rss" \
    "$(awk -v t=$((after - before)) -v hz="$ticks" -v s="$idle" 'BEGIN { printf "%.2f", 100 * t / hz / s }')"
}

echo "tandrel-app on $display, idle over ${idle} s after ${settle} s"
measure "demo, software" "" QT_QUICK_BACKEND=software -demo
measure "demo, OpenGL" "" QSG_RHI_BACKEND=opengl -demo

bench_account_with_profiles "$script"
measure "10 profiles, software" "$bench_user" QT_QUICK_BACKEND=software
measure "10 profiles, OpenGL" "$bench_user" QSG_RHI_BACKEND=opengl
