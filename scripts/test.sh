#!/usr/bin/env bash
# Sets everything up, checks the layout (scripts/check-include-order.sh),
# builds and runs every test: once in a normal build, once
# with AddressSanitizer and UndefinedBehaviorSanitizer, a short run of every
# fuzz target (LNG_FUZZ_SECONDS each, 20 by default), and the Windows build
# under Wine (set up and built beside the Linux stages); then makes the
# release archives of both systems.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Each stage's wall time, printed at the end (and when a stage stops the run).
stage_names=()
stage_seconds=()
stage_start=$SECONDS
stage_name=""
stage() {
  if [ -n "$stage_name" ]; then
    stage_names+=("$stage_name")
    stage_seconds+=($((SECONDS - stage_start)))
  fi
  stage_name="$1"
  stage_start=$SECONDS
}
print_stage_times() {
  stage ""
  echo "[test] stage times (wall clock):"
  local i
  for i in "${!stage_names[@]}"; do
    printf '[test]   %-28s %4d min %02d s\n' "${stage_names[$i]}" $((stage_seconds[i] / 60)) $((stage_seconds[i] % 60))
  done
  printf '[test]   %-28s %4d min %02d s\n' "all" $((SECONDS / 60)) $((SECONDS % 60))
}
# The Windows stages that run beside the others (below) stop with the run.
win_pid=""
stop_beside() {
  if [ -n "$win_pid" ]; then kill -- "-$win_pid" 2>/dev/null || true; fi
}
trap 'stop_beside; print_stage_times' EXIT

stage "set-up (deps.sh)"
bash "$root/scripts/deps.sh"
status=0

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
# Its set-up and build run beside the Linux stages at low priority: they take
# the time the cores would otherwise idle (downloads, configure steps, tests
# waiting for a window), and the Wine tests wait for them. Their own group of
# processes, so that a run that stops early stops them too.
win_log="$root/build/windows-beside.log"
if ((windows)); then
  mkdir -p "$root/build"
  # setsid also starts a scheduling group of its own, against which the
  # processes' nice counts for nothing: the group is given the same nice.
  setsid -w nice -n 15 bash -c '
    set -e
    echo 15 >/proc/self/autogroup 2>/dev/null || true
    start=$SECONDS
    bash "$1/scripts/deps.sh" windows
    echo "[windows] set-up: $((SECONDS - start)) s"
    start=$SECONDS
    echo "[test] building windows"
    bash "$1/scripts/build.sh" windows
    echo "[windows] build: $((SECONDS - start)) s"' windows-beside "$root" >"$win_log" 2>&1 &
  win_pid=$!
fi
stage "layout check"
echo "[test] checking the layout"
bash "$root/scripts/check-include-order.sh" || status=1
# Sanitized runs ignore leaks that live inside system libraries.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
for kind in release asan; do
  stage "$kind build"
  echo "[test] building $kind"
  bash "$root/scripts/build.sh" "$kind"
  stage "$kind tests"
  echo "[test] running the $kind tests"
  ctest --test-dir "$root/build/$kind" --output-on-failure -j2 || status=1
done
stage "fuzz build"
echo "[test] building the fuzz targets"
bash "$root/scripts/build.sh" fuzz
stage "fuzz runs"
echo "[test] fuzzing each target for ${LNG_FUZZ_SECONDS:-20} s"
bash "$root/scripts/fuzz.sh" "${LNG_FUZZ_SECONDS:-20}" || status=1

if ((windows)); then
  stage "windows set-up and build (wait)"
  echo "[test] waiting for the Windows set-up and build"
  if ! wait "$win_pid"; then
    tail -n 40 "$win_log" >&2
    echo "[test] the Windows set-up or build failed; its whole log: $win_log" >&2
    status=1
    windows=0
  fi
  win_pid=""
  grep '^\[windows\] ' "$win_log" || true
fi
if ((windows)); then
  stage "windows tests (Wine)"
  echo "[test] running the windows tests under Wine"
  ctest --test-dir "$root/build/windows" --output-on-failure -j2 || status=1
fi

stage "release archives"
echo "[test] making the release archives"
if ((windows)); then
  bash "$root/scripts/package.sh" --demo all || status=1
else
  bash "$root/scripts/package.sh" --demo linux || status=1
fi
exit $status
