#!/usr/bin/env bash
# Lays out (or refreshes) a demo release installation in build/demo from the
# release build, as a user gets it before the first run: the launcher, its
# assets, the (stand-in) build tool and a "kit" folder. The game is not built:
# the launcher opens on its setup page. A synthetic ROM that this build
# accepts waits in build/demo/roms/ to be chosen. The user's files there
# (settings.toml, keybinds.ini, logs, the built game) are kept between runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$root/build/release"
demo="$root/build/demo"
mkdir -p "$demo/kit/stand-in" "$demo/roms"
install -m 755 "$bin/shell/LarkmoorNative" "$demo/LarkmoorNative"
install -m 755 "$bin/tools/stand_in_build/LarkmoorBuild" "$demo/LarkmoorBuild"
# What the stand-in build tool installs as the built game.
install -m 755 "$bin/tools/stand_in_game/cobalt_runner" "$demo/kit/stand-in/cobalt_runner"
install -m 644 "$bin/test-rom/larkmoor-test.nds" "$demo/roms/larkmoor-test.nds"
rm -rf "$demo/assets"
mkdir -p "$demo/assets"
cp -r "$bin/assets/fonts" "$bin/assets/img" "$demo/assets/"
echo "$demo"
