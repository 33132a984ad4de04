#!/usr/bin/env bash
# Idle cost of `tandrel-app --status --json --watch` with 10 real profiles (made by the setup
# script in a throwaway account): CPU used by the stream itself over IDLE_SECONDS (60 by default),
# as a share of one core, and the lines it printed meanwhile. Prints figures; asserts nothing.
# Needs root (useradd) and a built app.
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
chmod 755 "$work"
# shellcheck source=bench/bench_account.sh
. "$root/bench/bench_account.sh"

cleanup() {
  bench_account_remove
  rm -rf "$work"
}
trap cleanup EXIT

cp "$app" "$script" "$work/"
bench_account_with_profiles "$work/tandrel"

bench_as_user "$work/tandrel-app" --status --json --watch >"$work/stream" 2>/dev/null &
pid=""
for _ in $(seq 200); do
  pid=$(pgrep -n -x tandrel-app -u "$bench_user" || true)
  [ -n "$pid" ] && [ -s "$work/stream" ] && break
  sleep 0.05
done
[ -n "$pid" ] || { echo "✘ the stream did not start" >&2; exit 1; }
sleep "$settle"

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
lines_before=$(wc -l <"$work/stream")
before=$(cpu_ticks "$pid")
sleep "$idle"
after=$(cpu_ticks "$pid")
lines_after=$(wc -l <"$work/stream")
rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
kill -TERM "$pid"

awk -v t=$((after - before)) -v hz="$ticks" -v s="$idle" -v l=$((lines_after - lines_before)) -v rss="$rss" 'BEGIN {
  printf "status stream, 10 profiles, idle %d s: CPU %.1f ms = %.3f %% of a core, %d lines printed, RSS %.1f MiB\n",
    s, t * 1000 / hz, t * 100 / hz / s, l, rss / 1024 }'
