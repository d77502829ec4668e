#!/usr/bin/env bash
# Builds one configuration of the project: scripts/build.sh [release|asan|fuzz|windows]
# release: RelWithDebInfo in build/release; asan: the project's code with
# AddressSanitizer and UndefinedBehaviorSanitizer in build/asan; fuzz: the
# libFuzzer targets of tests/fuzz, built with clang, in build/fuzz; windows:
# the whole tree cross-compiled for 64-bit Windows with mingw-w64 in
# build/windows (needs `scripts/deps.sh windows`; its tests run under Wine).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kind="${1:-release}"
deps="$root/build/deps.cmake"
case "$kind" in
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DLNG_SANITIZE=ON -DLNG_BUILD_BENCH=OFF) ;;
  fuzz) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DLNG_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  windows)
    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DLNG_BUILD_BENCH=OFF)
    deps="$root/build/deps-windows.cmake" ;;
  *) echo "usage: $0 [release|asan|fuzz|windows]" >&2; exit 2 ;;
esac
dir="$root/build/$kind"
# ccache, when the machine has it, shares objects between clones and work trees.
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  flags+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
[ -f "$deps" ] || { echo "[build] run scripts/deps.sh$([ "$kind" = windows ] && echo " windows") first" >&2; exit 1; }
# Configure once, and again when the dependencies moved; otherwise ninja re-runs
# CMake by itself when a CMake file changes.
if [ ! -f "$dir/build.ninja" ] || [ "$deps" -nt "$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -C "$deps" "${flags[@]}" >/dev/null
fi
cmake --build "$dir" -- -j"$(nproc)"
