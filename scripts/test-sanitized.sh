#!/usr/bin/env bash
# The test suite once more, built by clang with AddressSanitizer and UndefinedBehaviorSanitizer
# in a folder of its own (build-sanitize/), then every fuzz target for a short bounded time on
# its seed corpus. Any sanitizer report fails the run, also one from a program a test started.
# Arguments are passed to CTest.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TANDREL_SANITIZE_BUILD_DIR:-$root/build-sanitize}
sanitizers="-fsanitize=address,undefined"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DTANDREL_FUZZ=ON -DTANDREL_WERROR=ON -DTANDREL_QML_CACHEGEN=OFF \
    -DCMAKE_CXX_FLAGS="-O1 -g $sanitizers -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers"
fi
cmake --build "$build"
echo "== sanitized build after ${SECONDS} s"

# Reports go to files as well as stopping the program, so that one from a program whose exit
# status no test looks at (the app run as another account, a helper) still fails the run.
# Those programs may run as other users: the folder is open to all, like /tmp.
reports="$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
chmod 1777 "$reports"
suppressions="$root/tests/sanitizers"
# Leaks are not looked for: Qt keeps its global objects (thread pool, plugin and font caches,
# type registries) to the end of the process by design, and the suite's programs end through
# exit, so every run would report them; the errors that corrupt memory are all still caught.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=0:detect_stack_use_after_return=1:log_path=$reports/asan:log_exe_name=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$suppressions/ubsan.supp:log_path=$reports/ubsan:log_exe_name=1"

status=0
(cd "$build" && ctest --output-on-failure --timeout 600 -j"$(nproc)" "$@") || status=$?
if [ -n "$(ls -A "$reports")" ]; then
  echo "Sanitizer reports:" >&2
  for report in "$reports"/*; do
    echo "== $report" >&2
    cat "$report" >&2
  done
  status=1
fi
exit "$status"
