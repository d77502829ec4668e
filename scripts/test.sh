#!/usr/bin/env bash
# Sets everything up, builds and runs every test: once in a normal build and
# once with AddressSanitizer and UndefinedBehaviorSanitizer; then a short run
# of every fuzz target (LNG_FUZZ_SECONDS each, 20 by default).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/deps.sh"
status=0
# Sanitized runs ignore leaks that live inside system libraries.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
for kind in release asan; do
  echo "[test] building $kind"
  bash "$root/scripts/build.sh" "$kind"
  echo "[test] running the $kind tests"
  ctest --test-dir "$root/build/$kind" --output-on-failure -j2 || status=1
done
echo "[test] building the fuzz targets"
bash "$root/scripts/build.sh" fuzz
echo "[test] fuzzing each target for ${LNG_FUZZ_SECONDS:-20} s"
bash "$root/scripts/fuzz.sh" "${LNG_FUZZ_SECONDS:-20}" || status=1
exit $status
