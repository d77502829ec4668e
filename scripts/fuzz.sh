#!/usr/bin/env bash
# Runs every fuzz target of build/fuzz (scripts/build.sh fuzz) for SECONDS
# each over its committed seeds in tests/fuzz/corpus/<name>, and fails when
# any target finds a crash, a leak, undefined behaviour or a hang.
#
# Usage: scripts/fuzz.sh [SECONDS=60] [NAME...]
# What a run finds goes to build/fuzz/findings/<name>/ (new inputs in
# corpus/, failing ones as crash-*, leak-*, timeout-*); the committed seeds
# are never changed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
bin="$root/build/fuzz/tests/fuzz"
[ -d "$bin" ] || { echo "[fuzz] build the targets first: scripts/build.sh fuzz" >&2; exit 1; }

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for target in "$bin"/fuzz_*; do
    [ -x "$target" ] && names+=("$(basename "$target" | sed 's/^fuzz_//')")
  done
fi

# One target's run; its verdict goes to $work/verdict, its report to $work/report.
run_one() {
  local name="$1" target="$bin/fuzz_$1" seeds="$root/tests/fuzz/corpus/$1" work="$root/build/fuzz/findings/$1"
  mkdir -p "$work/corpus"
  rm -f "$work/verdict" "$work/report"
  if [ ! -x "$target" ] || [ ! -d "$seeds" ]; then
    echo "[fuzz] $name: no target or no seeds in tests/fuzz/corpus/$name" >"$work/report"
    echo fail >"$work/verdict"
    return
  fi
  # -timeout: one input may take at most 10 s; -rss_limit_mb bounds memory.
  if ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
      "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
      -artifact_prefix="$work/" "$work/corpus" "$seeds" >"$work/log" 2>&1; then
    tail -n 1 "$work/log" >"$work/report"
    echo ok >"$work/verdict"
  else
    {
      echo "[fuzz] $name FAILED; the input that fails is in $work/, the log in $work/log:"
      grep -E "ERROR|runtime error|SUMMARY|Test unit written" "$work/log" | head -n 20 || tail -n 30 "$work/log"
    } >"$work/report"
    echo fail >"$work/verdict"
  fi
}

# Each target is single-threaded: as many run at once as there are cores,
# each for its full time, so the smoke takes a fraction of the sum.
jobs_max="$(nproc)"
running=0
for name in "${names[@]}"; do
  echo "[fuzz] $name: ${seconds}s"
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs_max" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
for name in "${names[@]}"; do
  work="$root/build/fuzz/findings/$name"
  if [ "$(cat "$work/verdict" 2>/dev/null)" = ok ]; then
    cat "$work/report"
  else
    cat "$work/report" >&2 2>/dev/null || echo "[fuzz] $name: no verdict" >&2
    status=1
  fi
done
exit $status
