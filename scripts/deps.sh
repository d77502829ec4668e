#!/usr/bin/env bash
# Sets up everything the build needs that is not in this repository:
#   1. Debian 12 packages (toolchain, test libraries, X11/Wayland/audio headers, fonts),
#   2. SDL3, built from Debian's source package as a static library,
#   3. Dear ImGui's source tree, from Debian's source package,
# and writes build/deps.cmake for `cmake -C build/deps.cmake`.
#
# Usage: scripts/deps.sh [linux|windows]
#   linux (default): writes build/deps.cmake.
#   windows: SDL3, GoogleTest and the picture and font libraries (libpng, libjpeg-turbo,
#            FreeType, HarfBuzz) cross-built with mingw-w64 (cmake/mingw-w64.cmake),
#            writes build/deps-windows.cmake.
#   LNG_DEPS_CACHE  where SDL3 and ImGui are kept (default: ~/.cache/larkmoor-deps);
#                   outside the clone so that a fresh clone reuses them.
#   LNG_DEPS_JOBS   parallel build jobs for SDL3 (default: nproc).
#
# Safe to re-run: when everything is in place it only checks and exits.
set -euo pipefail

# ---------------------------------------------------------------------------
# Debian 12 (bookworm) packages. Installed only when missing.
PACKAGES=(
  # Toolchain; dpkg-dev provides dpkg-source, which unpacks the source packages below.
  build-essential g++ cmake ninja-build pkg-config dpkg-dev xz-utils ca-certificates
  # Compiler cache: warm runs and work trees reuse objects (scripts/build.sh).
  ccache
  debian-archive-keyring
  # Libraries for tests, benchmarks and the project's own code.
  googletest libgtest-dev libgmock-dev libbenchmark-dev libstb-dev libssl-dev zlib1g-dev
  # Picture decoders made for untrusted input.
  libpng-dev libjpeg62-turbo-dev
  # libFuzzer and the sanitizers for the fuzz targets.
  clang libclang-rt-dev
  # Headless X server for GUI tests.
  xvfb xauth
  # The archive's desktop entry: checked and started as a desktop would.
  desktop-file-utils libglib2.0-bin
  # Headless Wayland compositor for the window tests on a scaled desktop.
  weston
  # Mesa GL/GLES/EGL headers and the software (llvmpipe) drivers used under Xvfb.
  # (bookworm's libegl1-mesa is only a transitional package; libegl-mesa0 is the real one.)
  libgl-dev libegl-dev libgles-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  # SDL3 build dependencies: X11 (with XInput2, Xrandr, Xcursor, Xfixes, XScrnSaver), Wayland
  # (with xkbcommon and libdecor), PulseAudio, PipeWire, D-Bus, udev.
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxfixes-dev libxi-dev libxss-dev
  libxtst-dev libxkbcommon-dev libwayland-dev wayland-protocols libdecor-0-dev
  libpulse-dev libpipewire-0.3-dev libdbus-1-dev libudev-dev
  # Font tooling and the fonts the launcher ships with.
  python3 python3-fonttools fonts-lato fonts-noto-core fonts-noto-cjk fonts-symbola
  libfreetype-dev libharfbuzz-dev fonts-noto-color-emoji
  # The Windows build: mingw-w64 with the posix thread model, Wine to run its programs and
  # tests, zip for the release archive.
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix wine wine64 zip unzip
  # zlib for the Windows build, as Debian builds it for mingw-w64.
  libz-mingw-w64-dev
)

# Debian source packages, pinned; their SHA-256 sums are in scripts/deps.sha256.
SDL_SRC=libsdl3   SDL_VERSION=3.2.10+ds-1    SDL_SUITE=trixie
IMGUI_SRC=imgui   IMGUI_VERSION=1.92.2b+ds-1 IMGUI_SUITE=sid
# The Windows build's picture and font libraries (the Linux build uses the system's).
PNG_SRC=libpng1.6     PNG_VERSION=1.6.48-1+deb13u5       PNG_SUITE=trixie
JPEG_SRC=libjpeg-turbo JPEG_VERSION=1:3.1.3-4            JPEG_SUITE=sid
FT_SRC=freetype       FT_VERSION=2.13.3+dfsg-1+deb13u1   FT_SUITE=trixie
HB_SRC=harfbuzz       HB_VERSION=10.2.0-1+deb13u1        HB_SUITE=trixie
DEBIAN_MIRROR=http://deb.debian.org/debian
SYSTEM_KEYRING=/usr/share/keyrings/debian-archive-keyring.gpg

# SDL3 configure flags. The install prefix is keyed on a hash of these, so changing one
# builds a fresh prefix instead of mixing two configurations.
# SDL_DEPS_SHARED=ON (upstream default) makes SDL dlopen X11, Wayland, PulseAudio, PipeWire,
# libdecor and D-Bus at run time, so linking the static library needs none of them.
SDL_FLAGS=(
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_LIBDIR=lib
  -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_STATIC_PIC=ON
  -DSDL_DEPS_SHARED=ON
  -DSDL_X11=ON -DSDL_WAYLAND=ON -DSDL_WAYLAND_LIBDECOR=ON
  -DSDL_OPENGL=ON -DSDL_OPENGLES=ON -DSDL_OFFSCREEN=ON -DSDL_DUMMYVIDEO=ON
  -DSDL_PULSEAUDIO=ON -DSDL_PIPEWIRE=ON -DSDL_DBUS=ON
  -DSDL_ALSA=OFF -DSDL_JACK=OFF -DSDL_SNDIO=OFF -DSDL_OSS=OFF
  -DSDL_GPU=OFF -DSDL_VULKAN=OFF -DSDL_CAMERA=OFF -DSDL_KMSDRM=OFF
  -DSDL_IBUS=OFF -DSDL_LIBURING=OFF -DSDL_HIDAPI_LIBUSB=OFF
  -DSDL_TESTS=OFF -DSDL_TEST_LIBRARY=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_TESTS=OFF
  -DSDL_INSTALL_CPACK=OFF
)
# SDL_build_config.h entries that must be set, or the build is not the one we asked for
# (SDL silently drops a feature whose headers are missing).
SDL_REQUIRED_DEFINES=(
  SDL_VIDEO_DRIVER_X11 SDL_VIDEO_DRIVER_WAYLAND SDL_VIDEO_DRIVER_OFFSCREEN
  SDL_VIDEO_OPENGL SDL_VIDEO_OPENGL_EGL SDL_VIDEO_OPENGL_GLX
  SDL_AUDIO_DRIVER_PULSEAUDIO SDL_AUDIO_DRIVER_PIPEWIRE HAVE_DBUS_DBUS_H
)

# The Windows flavour: only what the launcher uses (video with OpenGL, events, gamepads and
# sensors through joystick/HIDAPI, message boxes, file dialogs). Audio, the 2D renderer
# (whose Direct3D back ends need shader headers the source package lacks), GPU, Vulkan and
# camera are off, which also keeps the cold cross build short.
SDL_WIN_FLAGS=(
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_LIBDIR=lib
  -DSDL_STATIC=ON -DSDL_SHARED=OFF
  -DSDL_AUDIO=OFF -DSDL_RENDER=OFF -DSDL_GPU=OFF -DSDL_VULKAN=OFF -DSDL_CAMERA=OFF
  -DSDL_RENDER_D3D=OFF -DSDL_RENDER_D3D11=OFF -DSDL_RENDER_D3D12=OFF
  -DSDL_OPENGL=ON -DSDL_OPENGLES=OFF
  -DSDL_TESTS=OFF -DSDL_TEST_LIBRARY=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_TESTS=OFF
  -DSDL_INSTALL_CPACK=OFF
)
SDL_WIN_REQUIRED_DEFINES=(SDL_VIDEO_DRIVER_WINDOWS SDL_VIDEO_OPENGL SDL_VIDEO_OPENGL_WGL SDL_JOYSTICK_HIDAPI)
# ---------------------------------------------------------------------------

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sums_file="$root/scripts/deps.sha256"
shared_dir="$root/../shared/deps"
CACHE="${LNG_DEPS_CACHE:-$HOME/.cache/larkmoor-deps}"
JOBS="${LNG_DEPS_JOBS:-$(nproc)}"

log()  { printf '[deps] %s\n' "$*"; }
warn() { printf '[deps] WARNING: %s\n' "$*" >&2; }
die()  { printf '[deps] ERROR: %s\n' "$*" >&2; exit 1; }
# Runs a command with its output sent to a log file; on failure shows the log's tail.
run_logged() {
  local logfile=$1; shift
  if ! "$@" >"$logfile" 2>&1; then
    printf '[deps] ---- last lines of %s ----\n' "$logfile" >&2
    tail -n 30 "$logfile" >&2
    return 1
  fi
}

FLAVOUR=linux
case "${1:-}" in
  -h|--help) sed -n '2,16p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
  ""|linux) ;;
  windows) FLAVOUR=windows ;;
  *) die "unknown argument '$1' (see --help)" ;;
esac

[[ -f $sums_file ]] || die "missing $sums_file"
mkdir -p "$CACHE/logs" "$CACHE/src" || die "cannot create cache folder $CACHE"
CACHE="$(cd "$CACHE" && pwd)"
# Sources are built under $CACHE/work: their paths (which name the build
# machine's home) stay out of the binaries that ship (assert texts, __FILE__).
# Not part of the prefixes' names (which the project's build has in its
# include paths); the stamps hold it, so a change rebuilds in place.
PREFIX_MAP="-ffile-prefix-map=$CACHE/work=deps"
# One run at a time per cache (parallel CI jobs, two terminals).
exec 9>"$CACHE/.lock"
flock 9

# ---------------------------------------------------------------------------
# 1. Binary packages
install_packages() {
  local -A have=()
  local name status
  while IFS=$'\t' read -r name status; do
    [[ $status == installed ]] && have[$name]=1
  done < <(dpkg-query -W -f='${Package}\t${db:Status-Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
  local missing=() p
  for p in "${PACKAGES[@]}"; do [[ -n ${have[$p]:-} ]] || missing+=("$p"); done
  if ((${#missing[@]} == 0)); then
    log "Debian packages: all ${#PACKAGES[@]} installed"
    return
  fi
  log "Debian packages: installing ${#missing[@]} missing: ${missing[*]}"
  local sudo=()
  if ((EUID != 0)); then
    command -v sudo >/dev/null || die "not root and no sudo; install as root: apt-get install ${missing[*]}"
    sudo=(sudo)
  fi
  run_logged "$CACHE/logs/apt-update.log" "${sudo[@]}" apt-get update \
    || die "apt-get update failed (log: $CACHE/logs/apt-update.log)"
  run_logged "$CACHE/logs/apt-install.log" "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y --no-install-recommends "${missing[@]}" \
    || die "apt-get install failed for: ${missing[*]} (log: $CACHE/logs/apt-install.log)"
}

# ---------------------------------------------------------------------------
# 2. Source packages, through a private apt configuration: the system's source lists and
# state are never touched.
APT_DIR="$CACHE/apt"
apt_keyring="$SYSTEM_KEYRING"
apt_ready=""   # "", "ok" or "failed": the private index is refreshed at most once per run

write_apt_config() {
  mkdir -p "$APT_DIR"/{state/lists/partial,cache/archives/partial,sources.list.d,preferences.d}
  : >"$APT_DIR/state/status"
  {
    echo "Dir::State \"$APT_DIR/state\";"
    echo "Dir::State::status \"$APT_DIR/state/status\";"
    echo "Dir::Cache \"$APT_DIR/cache\";"
    echo "Dir::Etc::SourceList \"$APT_DIR/sources.list\";"
    echo "Dir::Etc::SourceParts \"$APT_DIR/sources.list.d\";"
    echo "Dir::Etc::Preferences \"$APT_DIR/preferences\";"
    echo "Dir::Etc::PreferencesParts \"$APT_DIR/preferences.d\";"
    echo "Acquire::Languages \"none\";"
    echo "APT::Get::Only-Source \"true\";"
    # apt's download user (_apt) cannot enter root's home; we fetch into our own folder anyway.
    ((EUID == 0)) && echo "APT::Sandbox::User \"root\";"
    true
  } >"$APT_DIR/apt.conf"
  local suite
  for suite in "$SDL_SUITE" "$IMGUI_SUITE" "$PNG_SUITE" "$JPEG_SUITE" "$FT_SUITE" "$HB_SUITE"; do
    printf 'deb-src [signed-by=%s] %s %s main\n' "$apt_keyring" "$DEBIAN_MIRROR" "$suite"
  done | sort -u >"$APT_DIR/sources.list"
}
papt() { APT_CONFIG="$APT_DIR/apt.conf" "$@"; }

# bookworm's keyring holds the trixie keys; once sid is signed by keys newer than that, take
# the newest debian-archive-keyring from trixie (whose Release file the system keyring can
# still verify) and use it from our private folder.
refresh_keyring() {
  local kdir="$APT_DIR/keyring" tmp
  log "archive keyring cannot verify the source index; fetching a newer debian-archive-keyring"
  mkdir -p "$kdir"/{state/lists/partial,cache/archives/partial}
  printf 'deb [signed-by=%s] %s %s main\n' \
    "$SYSTEM_KEYRING" "$DEBIAN_MIRROR" trixie "$SYSTEM_KEYRING" "$DEBIAN_MIRROR" trixie-updates \
    >"$kdir/sources.list"
  local o=(-o "Dir::State=$kdir/state" -o "Dir::Cache=$kdir/cache"
           -o "Dir::Etc::SourceList=$kdir/sources.list" -o APT::Get::Only-Source=false)
  tmp="$(mktemp -d "$kdir/dl.XXXXXX")"
  if run_logged "$CACHE/logs/apt-keyring.log" papt apt-get "${o[@]}" update --error-on=any \
     && (cd "$tmp" && run_logged "$CACHE/logs/apt-keyring-download.log" \
           papt apt-get "${o[@]}" download debian-archive-keyring) \
     && run_logged "$CACHE/logs/apt-keyring-extract.log" dpkg-deb -x "$tmp"/debian-archive-keyring_*.deb "$tmp/x" \
     && [[ -s $tmp/x/usr/share/keyrings/debian-archive-keyring.gpg ]]; then
    # Newer packages ship the .gpg name as a symlink to a .pgp file: copy what it points to.
    cp -fL "$tmp/x/usr/share/keyrings/debian-archive-keyring.gpg" "$kdir/debian-archive-keyring.gpg"
    rm -rf "$tmp"
    apt_keyring="$kdir/debian-archive-keyring.gpg"
    return 0
  fi
  rm -rf "$tmp"
  return 1
}

apt_src_update() {
  [[ -n $apt_ready ]] && { [[ $apt_ready == ok ]]; return; }
  [[ -s $APT_DIR/keyring/debian-archive-keyring.gpg ]] && apt_keyring="$APT_DIR/keyring/debian-archive-keyring.gpg"
  write_apt_config
  log "refreshing the private source index ($(awk '{ print $4 }' "$APT_DIR/sources.list" | paste -sd' '))"
  # --error-on=any: a mirror that cannot be reached is an error, not a warning.
  if ! run_logged "$CACHE/logs/apt-src-update.log" papt apt-get update --error-on=any; then
    if grep -qE 'NO_PUBKEY|EXPKEYSIG|KEYEXPIRED|is not signed|signatures were invalid' \
         "$CACHE/logs/apt-src-update.log" \
       && refresh_keyring; then
      write_apt_config
      run_logged "$CACHE/logs/apt-src-update.log" papt apt-get update --error-on=any \
        || { apt_ready=failed; return 1; }
    else
      apt_ready=failed; return 1
    fi
  fi
  apt_ready=ok
}

pinned_sum() { awk -v f="$1" '$2 == f { print $1 }' "$sums_file"; }
# The files of a source package as pinned in the sums file: NAME_VERSION.dsc, its Debian
# tarball and the upstream tarballs (whose names have neither epoch nor Debian revision,
# and may be .gz or come in several parts with signatures).
pkg_files() {
  local n=$1 v=${2#*:}
  awk -v p="${n}_${v%-*}" '$1 !~ /^#/ && (index($2, p ".") == 1 || index($2, p "-") == 1) { print $2 }' "$sums_file"
}
# True when every file of NAME VERSION in DIR matches its pinned sum.
check_pinned() {
  local n=$1 v=$2 dir=$3 f want got
  # Nothing pinned at all must not pass as "all pinned files match".
  [[ -n $(pinned_sum "${n}_${v#*:}.dsc") ]] || { warn "no pinned SHA-256 for ${n}_${v#*:}.dsc in $sums_file"; return 1; }
  for f in $(pkg_files "$n" "$v"); do
    want="$(pinned_sum "$f")"
    [[ -n $want ]] || { warn "no pinned SHA-256 for $f in $sums_file"; return 1; }
    [[ -f $dir/$f ]] || return 1
    got="$(sha256sum "$dir/$f" | cut -d' ' -f1)"
    if [[ $got != "$want" ]]; then
      warn "SHA-256 mismatch for $dir/$f: got $got, pinned $want"
      return 1
    fi
  done
}

# Puts NAME's source package into $CACHE/src and sets FETCHED_DSC to its .dsc.
# Order: already cached -> pinned version from the archive -> the copy in ../shared/deps ->
# the suite's current version from the archive (unpinned).
fetch_source() {
  local n=$1 v=$2 suite=$3 src="$CACHE/src" tmp f dsc
  local dsc_name="${n}_${v#*:}.dsc"
  if check_pinned "$n" "$v" "$src" 2>/dev/null; then
    FETCHED_DSC="$src/$dsc_name"; return
  fi
  tmp="$(mktemp -d "$src/dl.XXXXXX")"
  if apt_src_update \
     && (cd "$tmp" && run_logged "$CACHE/logs/apt-source-$n.log" \
           papt apt-get source --download-only "$n=$v") \
     && check_pinned "$n" "$v" "$tmp"; then
    log "$n $v: downloaded from the archive, SHA-256 verified"
    for f in $(pkg_files "$n" "$v"); do mv -f "$tmp/$f" "$src/"; done
    rm -rf "$tmp"
    FETCHED_DSC="$src/$dsc_name"; return
  fi
  rm -rf "$tmp"
  warn "$n $v: could not fetch the pinned version from $DEBIAN_MIRROR ($suite)"

  if [[ -d $shared_dir ]] && check_pinned "$n" "$v" "$shared_dir"; then
    log "$n $v: USING THE FALLBACK COPY in $(cd "$shared_dir" && pwd) (SHA-256 verified)"
    for f in $(pkg_files "$n" "$v"); do cp -f "$shared_dir/$f" "$src/"; done
    FETCHED_DSC="$src/$dsc_name"; return
  fi
  warn "$n $v: no verified copy in $shared_dir either"

  tmp="$(mktemp -d "$src/dl.XXXXXX")"
  if apt_src_update \
     && (cd "$tmp" && run_logged "$CACHE/logs/apt-source-$n.log" \
           papt apt-get source --download-only "$n/$suite"); then
    local dscs=("$tmp"/*.dsc)
    [[ -f ${dscs[0]} ]] || die "$n: apt-get source gave no .dsc"
    dsc="${dscs[0]##*/}"
    {
      echo "[deps] !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"
      echo "[deps] !!! $n: PINNED VERSION $v UNAVAILABLE; USING $suite's CURRENT $dsc"
      echo "[deps] !!! Its SHA-256 sums are not pinned (apt checked them against the signed index):"
      (cd "$tmp" && sha256sum -- *) | sed 's/^/[deps] !!!   /'
      echo "[deps] !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"
    } >&2
    mv -f "$tmp"/* "$src/"
    rm -rf "$tmp"
    FETCHED_DSC="$src/$dsc"; return
  fi
  rm -rf "$tmp"
  die "$n: cannot get the source package from the archive nor from $shared_dir"
}

dsc_version() { sed -n 's/^Version: *//p' "$1" | head -n1; }

# Unpacks DSC into DEST (replacing it). dpkg-source leaves a copy of the orig tarball next to
# the tree it unpacks, so it unpacks inside a scratch folder that is removed afterwards.
unpack_source() {
  local dsc=$1 dest=$2 logf scratch
  logf="$CACHE/logs/dpkg-source-${dsc##*/}.log"
  mkdir -p "$CACHE/work"
  scratch="$(mktemp -d "$CACHE/work/unpack.XXXXXX")"
  # Without the uploaders' keys (debian-keyring) dpkg-source only warns that it cannot check the
  # .dsc's OpenPGP signature. Should that ever be fatal, retry with --no-check: the files'
  # SHA-256 were verified already (pinned sums, or the signed archive index).
  if ! dpkg-source -x "$dsc" "$scratch/tree" >"$logf" 2>&1; then
    if grep -qiE 'signature|keyring|public key' "$logf"; then
      rm -rf "$scratch/tree"
      dpkg-source --no-check -x "$dsc" "$scratch/tree" >>"$logf" 2>&1 \
        || { tail -n 20 "$logf" >&2; die "dpkg-source failed on $dsc (log: $logf)"; }
    else
      tail -n 20 "$logf" >&2
      die "dpkg-source failed on $dsc (log: $logf)"
    fi
  fi
  rm -rf "$dest"
  mv "$scratch/tree" "$dest"
  rm -rf "$scratch"
}

# ---------------------------------------------------------------------------
# 3. SDL3 (static)
TOOLCHAIN="$root/cmake/mingw-w64.cmake"
if [[ $FLAVOUR == windows ]]; then
  # The toolchain file is part of the configuration: its text goes into the hash too.
  SDL_BUILD_FLAGS=("${SDL_WIN_FLAGS[@]}" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN")
  SDL_CHECK_DEFINES=("${SDL_WIN_REQUIRED_DEFINES[@]}")
  flags_hash="$( { printf '%s\n' "${SDL_WIN_FLAGS[@]}"; cat "$TOOLCHAIN"; } | sha256sum | cut -c1-8)"
  SDL_TAG=sdl3-win64
  SDL_BUILD_FLAGS+=("-DCMAKE_C_FLAGS=$PREFIX_MAP")
else
  SDL_BUILD_FLAGS=("${SDL_FLAGS[@]}")
  SDL_CHECK_DEFINES=("${SDL_REQUIRED_DEFINES[@]}")
  flags_hash="$(printf '%s\n' "${SDL_FLAGS[@]}" | sha256sum | cut -c1-8)"
  SDL_TAG=sdl3
  SDL_BUILD_FLAGS+=("-DCMAKE_C_FLAGS=$PREFIX_MAP")
fi
sdl_prefix_for() { echo "$CACHE/$SDL_TAG-$1-$flags_hash"; }
STAMP=.deps-stamp
# Whether the prefix $1 was made whole from exactly the lines $2...
stamp_is() {
  local prefix=$1; shift
  [[ -f $prefix/$STAMP && "$(cat "$prefix/$STAMP")" == "$(printf '%s\n' "$@")" ]]
}

build_sdl() {
  local prefix dsc version work srcdir builddir cfg d
  prefix="$(sdl_prefix_for "$SDL_VERSION")"
  if stamp_is "$prefix" "$SDL_VERSION" "${SDL_BUILD_FLAGS[@]}"; then
    SDL_PREFIX=$prefix; log "SDL3 $SDL_VERSION: cached ($prefix)"; return
  fi
  fetch_source "$SDL_SRC" "$SDL_VERSION" "$SDL_SUITE"
  dsc=$FETCHED_DSC
  version="$(dsc_version "$dsc")"
  prefix="$(sdl_prefix_for "$version")"
  if stamp_is "$prefix" "$version" "${SDL_BUILD_FLAGS[@]}"; then
    SDL_PREFIX=$prefix; log "SDL3 $version: cached ($prefix)"; return
  fi

  work="$CACHE/work"
  srcdir="$work/$SDL_TAG-$version-src"
  builddir="$work/$SDL_TAG-$version-$flags_hash-build"
  mkdir -p "$work"
  log "SDL3 $version: unpacking"
  unpack_source "$dsc" "$srcdir"
  rm -rf "$builddir" "$prefix"

  log "SDL3 $version: configuring (flags hash $flags_hash)"
  run_logged "$CACHE/logs/$SDL_TAG-configure.log" \
    cmake -S "$srcdir" -B "$builddir" -G Ninja -DCMAKE_INSTALL_PREFIX="$prefix" "${SDL_BUILD_FLAGS[@]}" \
    || die "SDL3 configure failed (log: $CACHE/logs/$SDL_TAG-configure.log)"
  cfg="$(find "$builddir" -name SDL_build_config.h -path '*build_config*' | head -n1)"
  [[ -n $cfg ]] || die "SDL3 configure produced no SDL_build_config.h"
  for d in "${SDL_CHECK_DEFINES[@]}"; do
    grep -qE "^#define $d 1" "$cfg" \
      || die "SDL3 configure left $d off (missing headers?); see $CACHE/logs/$SDL_TAG-configure.log"
  done

  log "SDL3 $version: building with $JOBS jobs (log: $CACHE/logs/$SDL_TAG-build.log)"
  run_logged "$CACHE/logs/$SDL_TAG-build.log" cmake --build "$builddir" -j"$JOBS" \
    || die "SDL3 build failed (log: $CACHE/logs/$SDL_TAG-build.log)"
  run_logged "$CACHE/logs/$SDL_TAG-install.log" cmake --install "$builddir" \
    || die "SDL3 install failed (log: $CACHE/logs/$SDL_TAG-install.log)"
  [[ -f $prefix/lib/libSDL3.a && -f $prefix/lib/cmake/SDL3/SDL3Config.cmake ]] \
    || die "SDL3 install into $prefix lacks lib/libSDL3.a or lib/cmake/SDL3/SDL3Config.cmake"
  printf '%s\n' "$version" "${SDL_BUILD_FLAGS[@]}" >"$prefix/$STAMP"
  rm -rf "$srcdir" "$builddir"
  SDL_PREFIX=$prefix
  log "SDL3 $version: installed into $prefix"
}

# ---------------------------------------------------------------------------
# 4. Dear ImGui (source tree; the project compiles it)
unpack_imgui() {
  local dir="$CACHE/imgui-$IMGUI_VERSION" dsc version tmp
  if [[ -f $dir/$STAMP ]]; then
    IMGUI_DIR=$dir; log "imgui $IMGUI_VERSION: cached ($dir)"; return
  fi
  fetch_source "$IMGUI_SRC" "$IMGUI_VERSION" "$IMGUI_SUITE"
  dsc=$FETCHED_DSC
  version="$(dsc_version "$dsc")"
  dir="$CACHE/imgui-$version"
  if [[ ! -f $dir/$STAMP ]]; then
    tmp="$CACHE/imgui-$version.tmp"
    unpack_source "$dsc" "$tmp"
    [[ -f $tmp/imgui.cpp && -f $tmp/backends/imgui_impl_sdl3.cpp && -f $tmp/backends/imgui_impl_opengl3.cpp ]] \
      || die "imgui $version lacks imgui.cpp or the SDL3/OpenGL3 backends"
    echo "$version" >"$tmp/$STAMP"
    rm -rf "$dir"
    mv "$tmp" "$dir"
    log "imgui $version: unpacked into $dir"
  fi
  IMGUI_DIR=$dir
}

# ---------------------------------------------------------------------------
# 5. Windows extras: GoogleTest cross-built from Debian's googletest source (/usr/src), and
# the stb headers, in a prefix of their own so the cross build never sees /usr/include.
build_win_extras() {
  local gtest_version stb_version hash prefix builddir logf
  gtest_version="$(dpkg-query -W -f='${Version}' googletest)"
  stb_version="$(dpkg-query -W -f='${Version}' libstb-dev)"
  hash="$( { echo "$gtest_version $stb_version all-stb"; cat "$TOOLCHAIN"; } | sha256sum | cut -c1-8)"
  prefix="$CACHE/win64-extras-$hash"
  if [[ -f $prefix/$STAMP ]]; then
    WIN_EXTRAS=$prefix; log "Windows GoogleTest and stb: cached ($prefix)"; return
  fi
  builddir="$CACHE/work/win64-gtest-build"
  logf="$CACHE/logs/win64-gtest.log"
  rm -rf "$builddir" "$prefix"
  log "Windows GoogleTest $gtest_version: cross-building (log: $logf)"
  run_logged "$logf" cmake -S /usr/src/googletest -B "$builddir" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    && run_logged "$logf.build" cmake --build "$builddir" -j"$JOBS" \
    && run_logged "$logf.install" cmake --install "$builddir" \
    || die "GoogleTest cross build failed (logs: $logf*)"
  # All of stb: the launcher, the asset maker and the tests each use a few of its headers.
  mkdir -p "$prefix/include"
  cp -R /usr/include/stb "$prefix/include/"
  printf '%s\n' "$gtest_version" "$stb_version" >"$prefix/$STAMP"
  rm -rf "$builddir"
  WIN_EXTRAS=$prefix
  log "Windows GoogleTest and stb: installed into $prefix"
}

# ---------------------------------------------------------------------------
# 6. The Windows build's picture and font libraries, cross-built static into one prefix from
# Debian's source packages: libpng (on Debian's mingw-w64 zlib), libjpeg-turbo, FreeType (with
# PNG, for the colour emoji font) and HarfBuzz (on FreeType). Only the libraries: no tools,
# tests or documents, and libjpeg-turbo without its SIMD code (which needs nasm), which keeps
# the cold build short.
WIN_ZLIB_LIB=/usr/x86_64-w64-mingw32/lib/libz.a
WIN_MEDIA_COMMON=(
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF
  # The static zlib by name: a search would take the import library of a DLL the user lacks.
  -DZLIB_LIBRARY="$WIN_ZLIB_LIB" -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
)
WIN_PNG_FLAGS=(-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_TOOLS=OFF -DPNG_EXECUTABLES=OFF
  -DPNG_FRAMEWORK=OFF)
WIN_JPEG_FLAGS=(-DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
  -DWITH_TOOLS=OFF -DWITH_TESTS=OFF)
WIN_FT_FLAGS=(-DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON
  -DFT_DISABLE_HARFBUZZ=ON)
WIN_HB_FLAGS=(-DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF
  -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF)

# Builds one library into the prefix: win_media_lib TAG SRC VERSION SUITE CHECK-FILE FLAGS...
win_media_lib() {
  local tag=$1 n=$2 v=$3 suite=$4 check=$5; shift 5
  local dsc srcdir builddir logf
  fetch_source "$n" "$v" "$suite"
  dsc=$FETCHED_DSC
  srcdir="$CACHE/work/win64-$tag-src"
  builddir="$CACHE/work/win64-$tag-build"
  logf="$CACHE/logs/win64-$tag"
  log "Windows $n $(dsc_version "$dsc"): cross-building (logs: $logf.*)"
  unpack_source "$dsc" "$srcdir"
  rm -rf "$builddir"
  run_logged "$logf.configure.log" cmake -S "$srcdir" -B "$builddir" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DLNG_WIN_DEPS_PREFIX="$WIN_MEDIA_BUILDING" \
      -DCMAKE_INSTALL_PREFIX="$WIN_MEDIA_BUILDING" "${WIN_MEDIA_COMMON[@]}" \
      "-DCMAKE_C_FLAGS=$PREFIX_MAP" "-DCMAKE_CXX_FLAGS=$PREFIX_MAP" "$@" \
    && run_logged "$logf.build.log" cmake --build "$builddir" -j"$JOBS" \
    && run_logged "$logf.install.log" cmake --install "$builddir" \
    || die "Windows $n cross build failed (logs: $logf.*)"
  [[ -f $WIN_MEDIA_BUILDING/$check ]] || die "Windows $n installed no $check into $WIN_MEDIA_BUILDING"
  rm -rf "$srcdir" "$builddir"
}

# The prefix of this set of libraries, keyed on their versions and flags.
win_media_prefix() {
  local zlib_version hash
  zlib_version="$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
  hash="$( { printf '%s\n' "$PNG_VERSION" "$JPEG_VERSION" "$FT_VERSION" "$HB_VERSION" "$zlib_version" \
               "${WIN_MEDIA_COMMON[@]}" "${WIN_PNG_FLAGS[@]}" "${WIN_JPEG_FLAGS[@]}" "${WIN_FT_FLAGS[@]}" \
               "${WIN_HB_FLAGS[@]}"; cat "$TOOLCHAIN"; } | sha256sum | cut -c1-8)"
  echo "$CACHE/win64-media-$hash"
}

win_media_cached() {
  local zlib_version
  zlib_version="$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
  stamp_is "$(win_media_prefix)" "$PNG_VERSION" "$JPEG_VERSION" "$FT_VERSION" "$HB_VERSION" "zlib $zlib_version" \
    "$PREFIX_MAP"
}

build_win_media() {
  local zlib_version prefix
  zlib_version="$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
  prefix="$(win_media_prefix)"
  if win_media_cached; then
    WIN_MEDIA=$prefix; log "Windows libpng, libjpeg-turbo, FreeType, HarfBuzz: cached ($prefix)"; return
  fi
  [[ -f $WIN_ZLIB_LIB ]] || die "$WIN_ZLIB_LIB is missing (package libz-mingw-w64-dev)"
  # The libraries write their prefix into their CMake and pkg-config files, so they are
  # installed where they stay; the stamp, written last, says the prefix is whole.
  rm -rf "$prefix"
  mkdir -p "$CACHE/work"
  WIN_MEDIA_BUILDING=$prefix
  win_media_lib png "$PNG_SRC" "$PNG_VERSION" "$PNG_SUITE" lib/pkgconfig/libpng16.pc "${WIN_PNG_FLAGS[@]}"
  win_media_lib jpeg "$JPEG_SRC" "$JPEG_VERSION" "$JPEG_SUITE" lib/libjpeg.a "${WIN_JPEG_FLAGS[@]}"
  win_media_lib freetype "$FT_SRC" "$FT_VERSION" "$FT_SUITE" lib/pkgconfig/freetype2.pc "${WIN_FT_FLAGS[@]}"
  win_media_lib harfbuzz "$HB_SRC" "$HB_VERSION" "$HB_SUITE" lib/pkgconfig/harfbuzz.pc "${WIN_HB_FLAGS[@]}"
  printf '%s\n' "$PNG_VERSION" "$JPEG_VERSION" "$FT_VERSION" "$HB_VERSION" "zlib $zlib_version" "$PREFIX_MAP" \
    >"$prefix/$STAMP"
  WIN_MEDIA=$prefix
  log "Windows libpng, libjpeg-turbo, FreeType, HarfBuzz: installed into $prefix"
}

# ---------------------------------------------------------------------------
# 7. build/deps.cmake, rewritten only when it changes so cmake does not reconfigure for nothing.
write_deps_cmake() {
  local out="$root/build/deps.cmake" tmp
  [[ $FLAVOUR == windows ]] && out="$root/build/deps-windows.cmake"
  mkdir -p "$root/build"
  tmp="$(mktemp "$root/build/.deps.cmake.XXXXXX")"
  chmod 644 "$tmp"
  if [[ $FLAVOUR == windows ]]; then
    cat >"$tmp" <<EOF
# Written by scripts/deps.sh windows; use with: cmake -C build/deps-windows.cmake ...
set(CMAKE_TOOLCHAIN_FILE "$TOOLCHAIN" CACHE FILEPATH "mingw-w64 cross toolchain" FORCE)
# Named directly: the cross toolchain looks for packages only inside the mingw sysroot.
set(SDL3_DIR "$SDL_PREFIX/lib/cmake/SDL3" CACHE PATH "SDL3 cross-built by scripts/deps.sh" FORCE)
set(GTest_DIR "$WIN_EXTRAS/lib/cmake/GTest" CACHE PATH "GoogleTest cross-built by scripts/deps.sh" FORCE)
set(LNG_STB_INCLUDE_DIR "$WIN_EXTRAS/include" CACHE PATH "stb headers copied by scripts/deps.sh" FORCE)
set(LNG_IMGUI_DIR "$IMGUI_DIR" CACHE PATH "Dear ImGui source tree unpacked by scripts/deps.sh" FORCE)
# libpng, libjpeg-turbo, FreeType and HarfBuzz: found there by the toolchain file (and pkg-config).
set(LNG_WIN_DEPS_PREFIX "$WIN_MEDIA" CACHE PATH "Picture and font libraries cross-built by scripts/deps.sh" FORCE)
set(ZLIB_LIBRARY "$WIN_ZLIB_LIB" CACHE FILEPATH "Debian's static mingw-w64 zlib" FORCE)
set(ZLIB_INCLUDE_DIR "/usr/x86_64-w64-mingw32/include" CACHE PATH "Debian's mingw-w64 zlib headers" FORCE)
EOF
  else
    cat >"$tmp" <<EOF
# Written by scripts/deps.sh; use with: cmake -C build/deps.cmake ...
set(CMAKE_PREFIX_PATH "$SDL_PREFIX" CACHE PATH "Static SDL3 built by scripts/deps.sh" FORCE)
set(LNG_IMGUI_DIR "$IMGUI_DIR" CACHE PATH "Dear ImGui source tree unpacked by scripts/deps.sh" FORCE)
EOF
  fi
  if [[ -f $out ]] && cmp -s "$tmp" "$out"; then
    rm -f "$tmp"; DEPS_CMAKE_STATE=unchanged
  else
    mv -f "$tmp" "$out"; DEPS_CMAKE_STATE=written
  fi
}

# Runs builds side by side, each "FUNCTION:VARIABLE" in a subshell of its own,
# and takes back the variable each sets. A cold cache builds in the time of the
# longest (SDL3) instead of the sum; the cores stay busy through the configure
# steps and the long single-file compiles (HarfBuzz).
build_side_by_side() {
  local dir spec var i=0 status=0 pids=()
  dir="$(mktemp -d "$CACHE/logs/.side.XXXXXX")"
  for spec in "$@"; do
    var=${spec#*:}
    ( "${spec%%:*}"; printf '%s=%q\n' "$var" "${!var}" >"$dir/$i" ) &
    pids+=($!)
    i=$((i + 1))
  done
  for i in "${!pids[@]}"; do wait "${pids[$i]}" || status=1; done
  ((status == 0)) || { rm -rf "$dir"; die "a dependency build failed (its message is above)"; }
  for i in "${!pids[@]}"; do source "$dir/$i"; done
  rm -rf "$dir"
}

# Sources a cold cache lacks, fetched one after the other before the builds
# split: the private apt index is refreshed once, never by two at a time.
prefetch_windows_sources() {
  stamp_is "$(sdl_prefix_for "$SDL_VERSION")" "$SDL_VERSION" "${SDL_BUILD_FLAGS[@]}" \
    || fetch_source "$SDL_SRC" "$SDL_VERSION" "$SDL_SUITE"
  win_media_cached && return
  fetch_source "$PNG_SRC" "$PNG_VERSION" "$PNG_SUITE"
  fetch_source "$JPEG_SRC" "$JPEG_VERSION" "$JPEG_SUITE"
  fetch_source "$FT_SRC" "$FT_VERSION" "$FT_SUITE"
  fetch_source "$HB_SRC" "$HB_VERSION" "$HB_SUITE"
}

install_packages
if [[ $FLAVOUR == windows ]]; then
  prefetch_windows_sources
  unpack_imgui
  build_side_by_side build_sdl:SDL_PREFIX build_win_extras:WIN_EXTRAS build_win_media:WIN_MEDIA
else
  build_sdl
  unpack_imgui
fi
rmdir "$CACHE/work" 2>/dev/null || true
write_deps_cmake
log "ready ($FLAVOUR): SDL3 $(basename "$SDL_PREFIX") | imgui $(basename "$IMGUI_DIR") | deps file $DEPS_CMAKE_STATE (cache: $CACHE)"
