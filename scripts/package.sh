#!/usr/bin/env bash
# Makes the archives a user downloads (and the updater unpacks):
#   scripts/package.sh [--demo] [linux|windows|all]     (default: all)
# into build/dist/ (LNG_DIST_DIR):
#   LarkmoorNative-VERSION-linux-x86_64.tar.gz   from build/release (LNG_LINUX_BUILD)
#   LarkmoorNative-VERSION-windows-x64.zip       from build/windows (LNG_WINDOWS_BUILD)
# and beside each archive NAME.sha256, the archive's own SHA-256 in
# sha256sum's format (sha256sum -c NAME.sha256 in the download folder);
# inside, SHA256SUMS lists every file of the archive.
#
# A release archive needs what a user's copy of the game needs: a build
# configured with the ROM's digest (-DLNG_ROM_SHA1=...) and the build tool's
# folder in LNG_BUILD_TOOL_DIR (its LarkmoorBuild[.exe] and kit/). Without
# either the script refuses.
# --demo makes the archive the tests use instead, named
# LarkmoorNative-VERSION-demo-...: the stand-in build tool, the synthetic test
# ROM and a README.txt that says so.
#
# Each archive holds the launcher, its assets, the kit folder, licenses/ (the
# licence of every component it carries or links) and, on Linux, the icon and
# install-desktop-entry.sh. Two runs from the same tree give the same bytes:
# every time stamp is the last commit's, entries are sorted and carry no
# user or group names.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
demo=0
if [ "${1:-}" = "--demo" ]; then
  demo=1
  shift
fi
what="${1:-all}"
dist="${LNG_DIST_DIR:-$root/build/dist}"
linux_build="${LNG_LINUX_BUILD:-$root/build/release}"
windows_build="${LNG_WINDOWS_BUILD:-$root/build/windows}"
version="$(sed -n 's/^const char kLauncherVersion\[\] = "\([^"]*\)";/\1/p' "$root/shell/app/startup.cpp")"
[ -n "$version" ] || { echo "[package] cannot read the launcher version from shell/app/startup.cpp" >&2; exit 1; }

die() { echo "[package] ERROR: $*" >&2; exit 1; }

# The time every file of the archive carries: the last commit's, so two runs
# from one tree agree (now, outside a git checkout).
stamp="$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)"

# A value of the build's CMake cache.
cache_value() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" 2>/dev/null | head -n1; }

# A release needs the ROM's digest in the build and the real build tool.
check_release_inputs() {
  local build=$1 suffix=$2 missing=()
  [ -n "$(cache_value "$build" LNG_ROM_SHA1)" ] || missing+=("the ROM's SHA-1 (configure $build with -DLNG_ROM_SHA1=...)")
  if [ -z "${LNG_BUILD_TOOL_DIR:-}" ] || [ ! -f "$LNG_BUILD_TOOL_DIR/LarkmoorBuild$suffix" ]; then
    missing+=("the build tool's folder (LNG_BUILD_TOOL_DIR=... with LarkmoorBuild$suffix and kit/)")
  fi
  [ ${#missing[@]} -eq 0 ] && return
  {
    echo "[package] ERROR: a release archive needs"
    printf '[package]   - %s\n' "${missing[@]}"
    echo "[package] Without them the launcher would accept only the synthetic test ROM and could not set the"
    echo "[package] game up. scripts/package.sh --demo makes the archive the tests use."
  } >&2
  exit 1
}

# licenses/: the licence of everything the archive carries or its launcher
# links, from the sources the build used where they hold one, else from
# Debian's copyright file of the same component.
licenses() {
  local build=$1 stage=$2 flavour=$3 sdl imgui
  sdl="$(cache_value "$build" SDL3_DIR)"
  imgui="$(cache_value "$build" LNG_IMGUI_DIR)"
  mkdir -p "$stage/licenses"
  local pairs=(
    "SDL3.txt|$sdl/../../../share/licenses/SDL3/LICENSE.txt"
    "Dear-ImGui.txt|$imgui/LICENSE.txt"
    "stb.txt|/usr/share/doc/libstb-dev/copyright"
    "libpng.txt|/usr/share/doc/libpng16-16/copyright"
    "libjpeg-turbo.txt|/usr/share/doc/libjpeg62-turbo/copyright"
    "FreeType.txt|/usr/share/doc/libfreetype6/copyright"
    "HarfBuzz.txt|/usr/share/doc/libharfbuzz0b/copyright"
    "zlib.txt|/usr/share/doc/zlib1g/copyright"
    "Lato.txt|/usr/share/doc/fonts-lato/copyright"
    "Noto-Sans-Symbols-2.txt|/usr/share/doc/fonts-noto-core/copyright"
    "Noto-Sans-CJK.txt|/usr/share/doc/fonts-noto-cjk/copyright"
    "Noto-Color-Emoji.txt|/usr/share/doc/fonts-noto-color-emoji/copyright"
    "Symbola.txt|/usr/share/doc/fonts-symbola/copyright"
    # Texts the copyright files above refer to by name.
    "Apache-2.0.txt|/usr/share/common-licenses/Apache-2.0"
  )
  if [ "$flavour" = windows ]; then
    pairs+=("mingw-w64-runtime.txt|/usr/share/doc/mingw-w64-common/copyright"
            "GCC-runtime.txt|/usr/share/doc/gcc-mingw-w64-base/copyright"
            "GPL-3.txt|/usr/share/common-licenses/GPL-3")
  fi
  local pair name from
  for pair in "${pairs[@]}"; do
    name="${pair%%|*}" from="${pair#*|}"
    [ -f "$from" ] || die "no licence text for ${name%.txt} at $from"
    install -m 644 "$from" "$stage/licenses/$name"
  done
}

# The launcher must not name the machine it was built on. (A sanitized test
# build names its sources in the sanitizer's own records; the tests that
# package one set LNG_PACKAGE_SANITIZED_BUILD=1. Such a build never ships.)
check_no_build_paths() {
  local binary=$1 cache="${LNG_DEPS_CACHE:-$HOME/.cache/larkmoor-deps}"
  [ "${LNG_PACKAGE_SANITIZED_BUILD:-0}" = 1 ] && return
  if grep -a -q -F -e "$cache" -e "$root/" "$binary"; then
    die "$binary names build-machine paths ($cache or $root): $(grep -a -o -F -e "$cache" -e "$root/" "$binary" | head -n 3 | tr '\n' ' ')"
  fi
}

# The stand-in tool and the synthetic ROM, with a README that says what they are.
# (The stand-in tool is written for POSIX: the Windows demo has none.)
add_demo_parts() {
  local build=$1 suffix=$2 stage=$3 tool
  if [ -f "$build/tools/stand_in_build/LarkmoorBuild$suffix" ]; then
    install -m 755 "$build/tools/stand_in_build/LarkmoorBuild$suffix" "$stage/LarkmoorBuild$suffix"
    tool="its LarkmoorBuild is a stand-in that builds no real game"
  else
    tool="it has no LarkmoorBuild (the stand-in tool is made for Linux only), so Set Up cannot run"
  fi
  install -m 644 "$build/test-rom/larkmoor-test.nds" "$stage/larkmoor-test.nds"
  cat >"$stage/README.txt" <<README
Larkmoor Native $version - demo archive

This archive is made for tests, not for players: $tool,
and larkmoor-test.nds is a synthetic ROM that only this demo's launcher
accepts.
README
}

# Gives every file and folder under $1 the commit's time.
settle() {
  local stage=$1
  find "$stage" -exec touch -h -d "@$stamp" {} +
}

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
  check_no_build_paths "$stage/LarkmoorNative$suffix"
  if ((demo)); then
    add_demo_parts "$build" "$suffix" "$stage"
  else
    install -m 755 "$LNG_BUILD_TOOL_DIR/LarkmoorBuild$suffix" "$stage/LarkmoorBuild$suffix"
    [ -d "$LNG_BUILD_TOOL_DIR/kit" ] && cp -r "$LNG_BUILD_TOOL_DIR/kit/." "$stage/kit/"
  fi
  # An empty folder must survive every unpacker.
  [ -n "$(ls -A "$stage/kit")" ] || printf 'The recompiler kit that LarkmoorBuild uses lives in this folder.\n' >"$stage/kit/README.txt"
}

# SHA256SUMS inside the archive folder: every file but itself.
checksums() {
  local stage=$1
  (cd "$stage" && find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum) >"$stage/SHA256SUMS"
}

# The archive's own digest beside it, as sha256sum -c reads it in that folder.
digest_beside() {
  local archive=$1 out=$2
  (cd "$(dirname "$archive")" && sha256sum "$(basename "$archive")") >"$out"
}

archive_name() {
  if ((demo)); then echo "LarkmoorNative-$version-demo-$1"; else echo "LarkmoorNative-$version-$1"; fi
}

package_linux() {
  local name work stage
  name="$(archive_name linux-x86_64)"
  ((demo)) || check_release_inputs "$linux_build" ""
  work="$(mktemp -d "$dist/.stage.XXXXXX")"
  stage="$work/$name"
  lay_out "$linux_build" "" "$stage" strip
  python3 "$root/scripts/tga_to_png.py" "$stage/assets/img/brand_mark.tga" "$stage/larkmoor-native.png"
  install -m 755 "$root/scripts/install-desktop-entry.sh" "$stage/install-desktop-entry.sh"
  licenses "$linux_build" "$stage" linux
  checksums "$stage"
  settle "$work"
  rm -f "$dist/$name.tar.gz"
  tar -C "$work" --sort=name --mtime="@$stamp" --owner=0 --group=0 --numeric-owner --format=gnu -cf - "$name" \
    | gzip -n -9 >"$dist/$name.tar.gz"
  digest_beside "$dist/$name.tar.gz" "$dist/$name.sha256"
  rm -rf "$work"
  echo "$dist/$name.tar.gz"
}

package_windows() {
  local name work stage
  name="$(archive_name windows-x64)"
  command -v zip >/dev/null || die "zip is not installed (scripts/deps.sh installs it)"
  ((demo)) || check_release_inputs "$windows_build" ".exe"
  work="$(mktemp -d "$dist/.stage.XXXXXX")"
  stage="$work/$name"
  lay_out "$windows_build" ".exe" "$stage" x86_64-w64-mingw32-strip
  licenses "$windows_build" "$stage" windows
  checksums "$stage"
  settle "$work"
  rm -f "$dist/$name.zip"
  # Sorted names, no extra attributes (-X), no directory entries' own times (-D).
  (cd "$work" && find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -D "$dist/$name.zip" -@)
  digest_beside "$dist/$name.zip" "$dist/$name.sha256"
  rm -rf "$work"
  echo "$dist/$name.zip"
}

mkdir -p "$dist"
dist="$(cd "$dist" && pwd)"
case "$what" in
  linux) package_linux ;;
  windows) package_windows ;;
  all) package_linux; package_windows ;;
  *) echo "usage: $0 [--demo] [linux|windows|all]" >&2; exit 2 ;;
esac
