#!/usr/bin/env bash
# Lays out (or refreshes) a demo release installation in build/demo from the
# release build: the launcher, its assets, a "kit" folder and the stand-in game. The user's
# files there (settings.toml, keybinds.ini, logs) are kept between runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$root/build/release"
demo="$root/build/demo"
mkdir -p "$demo/kit" "$demo/game"
install -m 755 "$bin/shell/LarkmoorNative" "$demo/LarkmoorNative"
install -m 755 "$bin/tools/stand_in_game/cobalt_runner" "$demo/game/cobalt_runner"
[ -f "$demo/game/built.txt" ] || printf '0.1\n' > "$demo/game/built.txt"
# The window's fonts and pictures, made by the build.
rm -rf "$demo/assets"
mkdir -p "$demo/assets"
cp -r "$bin/assets/fonts" "$bin/assets/img" "$demo/assets/"
echo "$demo"
