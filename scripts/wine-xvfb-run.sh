#!/usr/bin/env bash
# Runs a Windows program under Wine (scripts/wine-run.sh) with a private Xvfb
# as its display, for the window tests of the Windows build:
#   scripts/wine-xvfb-run.sh PROGRAM.exe [ARGS...]
# The server is stopped when the program ends, however it ends.
#
# Wine's desktop process serves every program of one Wine server and takes its
# screen from the program that starts it: after a console test it has none,
# and windows see a 1024x768 screen. So window tests get a Wine prefix and
# server of their own (the console tests' prefix with "-window"), one test
# program at a time, and the server ends with the program.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
command -v Xvfb >/dev/null 2>&1 || { echo "[wine-xvfb] Xvfb is not installed (apt-get install xvfb)" >&2; exit 127; }
export LNG_WINEPREFIX="${LNG_WINEPREFIX:-${LNG_DEPS_CACHE:-$HOME/.cache/larkmoor-deps}/wine64}-window"
mkdir -p "$(dirname "$LNG_WINEPREFIX")"
exec 7>"$LNG_WINEPREFIX.run.lock"
flock 7
xvfb=""
stop() {
  WINEPREFIX="$LNG_WINEPREFIX" wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null || true
}
trap stop EXIT
# A free display number: no socket and no lock; Xvfb's own lock settles a race.
for ((n = 600 + $$ % 2000, tries = 0; tries < 100; n++, tries++)); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  # Neither the server nor Wine holds the lock: it is this script's alone.
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 7>&- &
  xvfb=$!
  for ((i = 0; i < 500; i++)); do
    if [ -e "/tmp/.X11-unix/X$n" ] && [ "$(tr -d ' ' <"/tmp/.X$n-lock" 2>/dev/null)" = "$xvfb" ]; then
      export DISPLAY=":$n" WAYLAND_DISPLAY=
      "$here/wine-run.sh" "$@" 7>&- && status=0 || status=$?
      exit "$status"
    fi
    kill -0 "$xvfb" 2>/dev/null || break  # lost the race for this number
    sleep 0.01
  done
  stop
  xvfb=""
done
echo "[wine-xvfb] Xvfb could not start" >&2
exit 1
