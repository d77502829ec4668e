#!/usr/bin/env bash
# Sets everything up, builds, lays out the demo installation and starts the
# launcher in it. Arguments are passed to the launcher (e.g. --launcher).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" release
demo="$(bash "$root/scripts/demo-install.sh")"
echo "[run] starting $demo/LarkmoorNative"
echo "[run] first run: choose $demo/roms/larkmoor-test.nds, press Set Up, then PLAY"
set +e
# The stand-in build tool works slowly enough to watch, and installs the
# stand-in game.
STAND_IN_BUILD_SCENARIO="${STAND_IN_BUILD_SCENARIO:-paced}" \
STAND_IN_GAME_BIN="$demo/kit/stand-in/cobalt_runner" \
  "$demo/LarkmoorNative" "$@"
code=$?
set -e
if [ -f "$demo/logs/last-run.log" ]; then
  echo "[run] the game's output (logs/last-run.log):"
  sed 's/^/    /' "$demo/logs/last-run.log"
fi
echo "[run] the launcher exited with $code"
exit "$code"
