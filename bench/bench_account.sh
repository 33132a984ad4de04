# shellcheck shell=bash
# Sourced by the figure scripts: a throwaway account holding 10 profiles made by the setup
# script, as a user who has used Tandrel for a while has. Needs root (useradd).
bench_user=""

bench_as_user() {
  runuser -u "$bench_user" -- env -i HOME="/tmp/$bench_user-home" USER="$bench_user" \
    PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 "$@"
}

# bench_account_with_profiles <setup script>
bench_account_with_profiles() {
  bench_user="tdlbench$RANDOM"
  useradd --create-home --home-dir "/tmp/$bench_user-home" --shell /bin/bash "$bench_user"
  local i
  for i in $(seq 1 10); do bench_as_user "$1" create "bench$i" --no-alias >/dev/null; done
}

# For the caller's EXIT trap.
bench_account_remove() {
  [ -n "$bench_user" ] || return 0
  pkill -KILL -u "$bench_user" 2>/dev/null || true
  userdel --remove "$bench_user" 2>/dev/null || true
}
