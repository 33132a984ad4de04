#!/usr/bin/env bash
# Figures of the running app beside its floor, a bare Qt Quick window built with the same Qt
# (bench/bare_quick_window.cpp): time from process start to the first frame and resident memory
# after start (medians of STARTS starts), and CPU used while idle. Each program runs as on a
# desktop: as a throwaway account holding profiles made by the setup script, with a runtime
# folder of its own (XDG_RUNTIME_DIR) and a session bus of its own. Absolute figures drift on a
# shared machine; the ratio to the bare window measured in the same run holds.
# Prints figures; asserts nothing. Needs root (useradd), Xvfb, dbus-run-session and a built app.
# Usage: bench/app_figures.sh   (IDLE_SECONDS=60, STARTS=3 by default; WATCH=0 leaves out the
# --watch figures, OPENGL=0 the OpenGL rows)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TANDREL_BUILD_DIR:-$root/build}
idle=${IDLE_SECONDS:-60}
starts=${STARTS:-3}
settle=3
for program in bin/tandrel-app bin/tandrel bench/bare-quick; do
  [ -x "$build/$program" ] || { echo "✘ $build/$program is not built" >&2; exit 1; }
done
ticks=$(getconf CLK_TCK)
work=$(mktemp -d)
chmod 755 "$work"
# shellcheck source=bench/bench_account.sh
. "$root/bench/bench_account.sh"
users=()

cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  local user
  for user in "${users[@]}"; do
    bench_user=$user
    bench_account_remove
    rm -rf "/tmp/$user-runtime"
  done
  rm -rf "$work"
}
trap cleanup EXIT

# The programs where every account can run them.
cp "$build/bin/tandrel-app" "$build/bin/tandrel" "$build/bench/bare-quick" "$work/"

# A display of its own, open to the throwaway accounts (no access control on it).
Xvfb -displayfd 3 -ac -nolisten tcp -screen 0 1600x1000x24 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
display=:$(head -n1 "$work/display")

# account_with <count>: a new account holding that many profiles, in $bench_user.
account_with() {
  bench_user="tdlbench$RANDOM"
  users+=("$bench_user")
  useradd --create-home --home-dir "/tmp/$bench_user-home" --shell /bin/bash "$bench_user"
  local i
  for i in $(seq 1 "$1"); do bench_as_user "$work/tandrel" create "bench$i" --no-alias >/dev/null; done
  local runtime="/tmp/$bench_user-runtime"
  install -d -m 700 -o "$bench_user" "$runtime"
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2); else print "?" }'; }

# One start: sets first (ms), rss (MB) and pid; leaves the program running in job.
start_once() {
  local program=$1 backend=$2
  shift 2
  local log=$work/run.log comm=${program##*/}
  : >"$log"
  chmod 666 "$log"
  local start
  start=$(date +%s%N)
  bench_as_user XDG_RUNTIME_DIR="/tmp/$bench_user-runtime" DISPLAY="$display" "$backend" \
    QT_LOGGING_RULES="qt.scenegraph.time.renderloop=true" QT_MESSAGE_PATTERN="frame-log %{message}" \
    dbus-run-session -- "$program" "$@" >"$log" 2>&1 &
  job=$!
  first="?"
  for _ in $(seq 4000); do
    # The render loop's own line: any other message printed before the first frame carries the
    # same prefix (the threaded loop says "frame rendered" after its window and thread).
    if grep -qi "frame-log.*frame rendered" "$log" 2>/dev/null; then first=$((($(date +%s%N) - start) / 1000000)); break; fi
    sleep 0.005
  done
  pid=""
  for _ in $(seq 100); do
    pid=$(pgrep -n -x "${comm:0:15}" -u "$bench_user" || true)
    [ -n "$pid" ] && break
    sleep 0.05
  done
  sleep "$settle"
  rss=$(awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null || echo "?")
}

stop_it() {
  kill "$pid" 2>/dev/null || true
  wait "$job" 2>/dev/null || true
}

# measure <label> <program> <scene graph variable> <arguments...>: medians into the row's
# variables m_first, m_rss, m_cpu, and a printed line.
measure() {
  local label=$1 program=$2 backend=$3
  shift 3
  local firsts=() rsses=() n
  for n in $(seq "$starts"); do
    start_once "$program" "$backend" "$@"
    firsts+=("$first") rsses+=("$rss")
    if [ "$n" -lt "$starts" ]; then stop_it; fi
  done
  local before after
  before=$(cpu_ticks "$pid")
  sleep "$idle"
  after=$(cpu_ticks "$pid")
  stop_it
  m_first=$(printf '%s\n' "${firsts[@]}" | grep -v '?' | median)
  m_rss=$(printf '%s\n' "${rsses[@]}" | grep -v '?' | median)
  m_cpu=$(awk -v t=$((after - before)) -v hz="$ticks" -v s="$idle" 'BEGIN { printf "%.3f", 100 * t / hz / s }')
  printf '%-30s first frame %6s ms   RSS %6s MB   idle CPU %6s %% of a core' "$label" "$m_first" "$m_rss" "$m_cpu"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f×", a / b; else printf "-" }'; }
# with_ratios <floor first> <floor rss>: the ratios of the row just measured.
with_ratios() {
  printf '   (%s, %s)\n' "$(ratio "$m_first" "$1")" "$(ratio "$m_rss" "$2")"
}

echo "On $display, $starts starts each (medians), idle over ${idle} s after ${settle} s; (first frame, RSS) as a ratio to the bare window"
account_with 10
scenes="software opengl"
[ "${OPENGL:-1}" = 0 ] && scenes=software
for scene in $scenes; do
  if [ "$scene" = software ]; then backend=QT_QUICK_BACKEND=software; else backend=QSG_RHI_BACKEND=opengl; fi
  measure "bare Qt Quick window, $scene" "$work/bare-quick" "$backend"
  echo
  floor_first=$m_first floor_rss=$m_rss
  # The same floor at the main window's size: how much of each ratio is only the window's size
  # (its pixels, and what the first frame has to fill).
  measure "  the same at 1100x720" "$work/bare-quick" "$backend" 1100x720
  with_ratios "$floor_first" "$floor_rss"
  measure "demo, $scene" "$work/tandrel-app" "$backend" -demo
  with_ratios "$floor_first" "$floor_rss"
  measure "10 profiles, $scene" "$work/tandrel-app" "$backend"
  with_ratios "$floor_first" "$floor_rss"
  if [ "$scene" = software ]; then
    software_first=$floor_first software_rss=$floor_rss
  fi
done
account_with 200
measure "200 profiles, software" "$work/tandrel-app" QT_QUICK_BACKEND=software
with_ratios "$software_first" "$software_rss"

if [ "${WATCH:-1}" != 0 ]; then
  IDLE_SECONDS=$idle TANDREL_BUILD_DIR=$build "$root/bench/status_watch_figures.sh"
fi
