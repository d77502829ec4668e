#!/usr/bin/env bash
# Runs a Windows program under Wine with the project's fixed Wine prefix:
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]
# The prefix is made once (LNG_WINEPREFIX, default ~/.cache/larkmoor-deps/wine64)
# and its wineserver stays up between runs, so a test starts in a second or two
# instead of booting Wine each time. Wine's own chatter is off, and it never
# adds menu entries or file associations to the desktop.
set -euo pipefail
export WINEPREFIX="${LNG_WINEPREFIX:-${LNG_DEPS_CACHE:-$HOME/.cache/larkmoor-deps}/wine64}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winemenubuilder.exe=d;mscoree=d;mshtml=d}"
command -v wine >/dev/null 2>&1 || { echo "[wine] Wine is not installed (apt-get install wine wine64)" >&2; exit 127; }
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # One prefix set-up at a time: tests start in parallel.
  exec 8>"$WINEPREFIX.lock"
  flock 8
  [ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1 || true
  flock -u 8
fi
# Keep the server alive between programs (it otherwise quits 3 s after the last
# one) for half a minute, so a test run shares one server and it still ends.
wineserver -p30 >/dev/null 2>&1 || true
exec wine "$@"
