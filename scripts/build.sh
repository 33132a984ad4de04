#!/usr/bin/env bash
# Configures (once) and builds into build/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TANDREL_BUILD_DIR:-$root/build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" "$@"
fi
# Set only when asked, so a later run.sh keeps the flags (and the compiled work) of test.sh.
if [ -n "${TANDREL_WERROR:-}" ]; then
  cmake -S "$root" -B "$build" -DTANDREL_WERROR="$TANDREL_WERROR" > /dev/null
fi
cmake --build "$build"
