#!/usr/bin/env bash
# Sets up, builds and runs every test: the formatting check, clang-tidy (scripts/clang-tidy.sh),
# the debug build's suite, then the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer. While working, TR_SKIP_TIDY=1 leaves out clang-tidy and
# TR_SKIP_SANITIZERS=1 the sanitizer build.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc)

"$root/scripts/setup.sh" debug
"$root/scripts/check-format.sh"
[[ -n "${TR_SKIP_TIDY:-}" ]] || "$root/scripts/clang-tidy.sh"

run_suite() {
  local preset=$1
  # A virtual display lets the renderer's tests run where no display exists (as in CI).
  if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset "$preset" -j "$jobs"
  else
    ctest --preset "$preset" -j "$jobs"
  fi
}

run_suite debug
if [[ -z "${TR_SKIP_SANITIZERS:-}" ]]; then
  "$root/scripts/setup.sh" asan-ubsan
  run_suite asan-ubsan
fi
