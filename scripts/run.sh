#!/usr/bin/env bash
# Sets everything up, builds, lays out the demo installation and starts the
# launcher in it. Arguments are passed to the launcher (e.g. --launcher).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" release
demo="$(bash "$root/scripts/demo-install.sh")"
echo "[run] starting $demo/LarkmoorNative"
set +e
"$demo/LarkmoorNative" "$@"
code=$?
set -e
if [ -f "$demo/logs/last-run.log" ]; then
  echo "[run] the game's output (logs/last-run.log):"
  sed 's/^/    /' "$demo/logs/last-run.log"
fi
echo "[run] the launcher exited with $code"
exit "$code"
