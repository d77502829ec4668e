#!/usr/bin/env bash
# Opens the Linux demo archive's launcher on a clean Debian 12 that has only
# what the README says the launcher needs (and Mesa, as any desktop has):
# a root folder made by debootstrap, the archive unpacked in it, the window
# drawn on a private Xvfb of this machine through the X socket. Needs root
# and the network to Debian's archive; takes some minutes the first time
# (the folder is kept in the dependency cache for the next run).
#
#   bash scripts/check-clean-debian.sh      # after scripts/build.sh release
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${LNG_DEPS_CACHE:-$HOME/.cache/larkmoor-deps}"
mirror="${LNG_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
die() { echo "[clean-debian] ERROR: $*" >&2; exit 1; }
log() { echo "[clean-debian] $*"; }

[ "$(id -u)" = 0 ] || die "run as root (debootstrap and chroot need it)"
# What the README lists for a desktop, and Mesa's drivers and GLX, which a
# desktop brings; nothing else.
packages=(libopengl0 libgl1 libglx-mesa0 libgl1-mesa-dri libegl1 libpng16-16 libjpeg62-turbo libfreetype6
          libharfbuzz0b libx11-6 libxi6)
for tool in debootstrap Xvfb; do
  command -v "$tool" >/dev/null || apt-get install -y --no-install-recommends "${tool,,}" >/dev/null \
    || die "cannot install $tool"
done

key="$(printf '%s\n' bookworm "${packages[@]}" | sha256sum | cut -c1-8)"
system="$cache/debian12-root-$key"
if [ ! -f "$system/.complete" ]; then
  log "making a Debian 12 root in $system (debootstrap, minbase + ${#packages[@]} packages)"
  rm -rf "$system"
  mkdir -p "$cache/logs"
  debootstrap --variant=minbase --include="$(IFS=,; echo "${packages[*]}")" bookworm "$system" "$mirror" \
    >"$cache/logs/debootstrap.log" 2>&1 || { tail -n 30 "$cache/logs/debootstrap.log" >&2; die "debootstrap failed"; }
  touch "$system/.complete"
fi

work="$(mktemp -d)"
display=""
cleanup() {
  mountpoint -q "$system/tmp/.X11-unix" && umount "$system/tmp/.X11-unix"
  mountpoint -q "$system/proc" && umount "$system/proc"
  [ -n "$display" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work" "$system/opt/larkmoor"
}
trap cleanup EXIT

log "making the demo archive"
LNG_DIST_DIR="$work/dist" bash "$root/scripts/package.sh" --demo linux >/dev/null
mkdir -p "$system/opt/larkmoor"
tar -xzf "$work"/dist/*.tar.gz -C "$system/opt/larkmoor"
launcher="$(cd "$system" && ls -d opt/larkmoor/*/LarkmoorNative)"

for n in $(seq 90 130); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || die "no free X display number"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
mkdir -p "$system/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$system/tmp/.X11-unix"
mount -t proc proc "$system/proc"  # the launcher finds its folder through /proc/self/exe

log "opening the window in the clean system"
shot=/tmp/clean-debian.png
set +e
chroot "$system" /usr/bin/env -i HOME=/root PATH=/usr/bin:/bin DISPLAY="$display" LNG_TEST_HIDDEN=1 \
  LNG_BOOT_TIMING=1 LNG_SCRIPT="wait:3;shot:$shot;quit" "/$launcher" >"$work/run.log" 2>&1
code=$?
set -e
cat "$work/run.log"
[ "$code" = 0 ] || die "the launcher exited with $code"
grep -q "vk:first_swap" "$work/run.log" || die "no frame was drawn"
[ -s "$system$shot" ] || die "no screenshot"
mkdir -p "$root/build/release/screenshots"
cp "$system$shot" "$root/build/release/screenshots/clean-debian.png"
log "OK: the window opened on a clean Debian 12 (build/release/screenshots/clean-debian.png)"
