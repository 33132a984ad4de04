#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest; then the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets for a short
# while (scripts/test-sanitized.sh; TANDREL_SANITIZE=0 leaves that out).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
# Where the time goes, for whoever waits on CI.
phase() { echo "== $1 after ${SECONDS} s"; }
phase "packages"
TANDREL_WERROR=ON "$root/scripts/build.sh"
phase "build"
(cd "${TANDREL_BUILD_DIR:-$root/build}" && ctest --output-on-failure --timeout 600 -j"$(nproc)" "$@")
phase "tests"
if [ "${TANDREL_SANITIZE:-1}" != 0 ]; then
  "$root/scripts/test-sanitized.sh" "$@"
  phase "sanitized build and tests, fuzzing"
fi
