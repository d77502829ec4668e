#!/usr/bin/env bash
# Makes the release archives a user downloads (and the updater unpacks):
#   scripts/package.sh [linux|windows|all]     (default: all)
# into build/dist/ (LNG_DIST_DIR):
#   LarkmoorNative-VERSION-linux-x86_64.tar.gz   from build/release (LNG_LINUX_BUILD)
#   LarkmoorNative-VERSION-windows-x64.zip       from build/windows (LNG_WINDOWS_BUILD)
# and beside each archive NAME.sha256, the SHA-256 list of the archive's files
# (the same list is SHA256SUMS inside the archive).
#
# The archive holds the release layout the launcher recognises: the launcher,
# its assets, and the "kit" folder beside it. The build tool and the recompiler
# kit are not made here: give a folder with them in LNG_BUILD_TOOL_DIR (its
# LarkmoorBuild[.exe] and kit/ are copied in); without it the archive has an
# empty kit folder and no build tool, and this script says so.
# The Linux archive also carries a .desktop entry and the icon.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
what="${1:-all}"
dist="${LNG_DIST_DIR:-$root/build/dist}"
linux_build="${LNG_LINUX_BUILD:-$root/build/release}"
windows_build="${LNG_WINDOWS_BUILD:-$root/build/windows}"
version="$(sed -n 's/^const char kLauncherVersion\[\] = "\([^"]*\)";/\1/p' "$root/shell/app/startup.cpp")"
[ -n "$version" ] || { echo "[package] cannot read the launcher version from shell/app/startup.cpp" >&2; exit 1; }

die() { echo "[package] ERROR: $*" >&2; exit 1; }

# The launcher, its assets and the kit folder; $2 is the executables' suffix,
# $4 the system's strip tool (the build keeps its debug information; the
# download does not need it).
lay_out() {
  local build=$1 suffix=$2 stage=$3 strip_tool=$4
  [ -f "$build/shell/LarkmoorNative$suffix" ] || die "no launcher in $build (build it first)"
  [ -d "$build/assets/fonts" ] && [ -d "$build/assets/img" ] || die "no assets in $build/assets"
  command -v "$strip_tool" >/dev/null || die "$strip_tool is not installed (scripts/deps.sh installs it)"
  mkdir -p "$stage/assets" "$stage/kit"
  install -m 755 "$build/shell/LarkmoorNative$suffix" "$stage/LarkmoorNative$suffix"
  "$strip_tool" "$stage/LarkmoorNative$suffix"
  cp -r "$build/assets/fonts" "$build/assets/img" "$stage/assets/"
  if [ -n "${LNG_BUILD_TOOL_DIR:-}" ]; then
    install -m 755 "$LNG_BUILD_TOOL_DIR/LarkmoorBuild$suffix" "$stage/LarkmoorBuild$suffix"
    [ -d "$LNG_BUILD_TOOL_DIR/kit" ] && cp -r "$LNG_BUILD_TOOL_DIR/kit/." "$stage/kit/"
  else
    echo "[package] note: no LNG_BUILD_TOOL_DIR: the archive has no LarkmoorBuild$suffix and an empty kit folder" >&2
  fi
  # An empty folder must survive every unpacker.
  [ -n "$(ls -A "$stage/kit")" ] || printf 'The recompiler kit that LarkmoorBuild uses lives in this folder.\n' >"$stage/kit/README.txt"
}

# SHA256SUMS inside the archive folder, and the same list beside the archive.
checksums() {
  local stage=$1 out=$2
  (cd "$stage" && find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum) >"$stage/SHA256SUMS"
  cp "$stage/SHA256SUMS" "$out"
}

package_linux() {
  local name="LarkmoorNative-$version-linux-x86_64" work stage
  work="$(mktemp -d "$dist/.stage.XXXXXX")"
  stage="$work/$name"
  lay_out "$linux_build" "" "$stage" strip
  python3 "$root/scripts/tga_to_png.py" "$stage/assets/img/brand_mark.tga" "$stage/larkmoor-native.png"
  cat >"$stage/larkmoor-native.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Larkmoor Native
Comment=Set up, configure and start Larkmoor Native
Exec=LarkmoorNative
Icon=larkmoor-native
Terminal=false
Categories=Game;
DESKTOP
  checksums "$stage" "$dist/$name.sha256"
  rm -f "$dist/$name.tar.gz"
  tar -C "$work" --owner=0 --group=0 --numeric-owner -czf "$dist/$name.tar.gz" "$name"
  rm -rf "$work"
  echo "$dist/$name.tar.gz"
}

package_windows() {
  local name="LarkmoorNative-$version-windows-x64" work stage
  command -v zip >/dev/null || die "zip is not installed (scripts/deps.sh installs it)"
  work="$(mktemp -d "$dist/.stage.XXXXXX")"
  stage="$work/$name"
  lay_out "$windows_build" ".exe" "$stage" x86_64-w64-mingw32-strip
  checksums "$stage" "$dist/$name.sha256"
  rm -f "$dist/$name.zip"
  (cd "$work" && zip -qr -X "$dist/$name.zip" "$name")
  rm -rf "$work"
  echo "$dist/$name.zip"
}

mkdir -p "$dist"
dist="$(cd "$dist" && pwd)"
case "$what" in
  linux) package_linux ;;
  windows) package_windows ;;
  all) package_linux; package_windows ;;
  *) echo "usage: $0 [linux|windows|all]" >&2; exit 2 ;;
esac
