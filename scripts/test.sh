#!/usr/bin/env bash
# Sets everything up, checks the layout (scripts/check-include-order.sh),
# builds and runs every test: once in a normal build, once
# with AddressSanitizer and UndefinedBehaviorSanitizer, a short run of every
# fuzz target (LNG_FUZZ_SECONDS each, 20 by default), and the Windows build
# under Wine; then makes the release archives of both systems.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/deps.sh"
status=0
echo "[test] checking the layout"
bash "$root/scripts/check-include-order.sh" || status=1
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

# The Windows build of the whole tree, cross-compiled, its tests under Wine
# (LNG_TEST_WINDOWS=0 leaves it out).
windows=0
if [ "${LNG_TEST_WINDOWS:-1}" = 1 ]; then
  windows=1
  if ! command -v wine >/dev/null 2>&1 || ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1; then
    # deps.sh installs both; a machine where that failed must not pass quietly.
    {
      echo "[test] !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"
      echo "[test] !!! WINE OR MINGW-W64 IS MISSING: THE WINDOWS BUILD AND ITS TESTS ARE SKIPPED"
      echo "[test] !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"
    } >&2
    windows=0
  fi
else
  echo "[test] !!! the Windows build and its Wine tests are off (LNG_TEST_WINDOWS=0)" >&2
fi
if ((windows)); then
  bash "$root/scripts/deps.sh" windows
  echo "[test] building windows"
  bash "$root/scripts/build.sh" windows
  echo "[test] running the windows tests under Wine"
  ctest --test-dir "$root/build/windows" --output-on-failure -j2 || status=1
fi

echo "[test] making the release archives"
if ((windows)); then
  bash "$root/scripts/package.sh" all || status=1
else
  bash "$root/scripts/package.sh" linux || status=1
fi
exit $status
