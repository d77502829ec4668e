# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix thread
# model, so std::thread and std::mutex work), tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(LNG_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${LNG_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LNG_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${LNG_MINGW}-windres)

# Libraries and headers come from the mingw sysroot and the prefix of picture
# and font libraries that scripts/deps.sh cross-builds (LNG_WIN_DEPS_PREFIX);
# programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${LNG_MINGW} ${LNG_WIN_DEPS_PREFIX})
# try_compile projects read this file again: hand them the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LNG_WIN_DEPS_PREFIX)
# pkg-config looks only there as well, never at the host's .pc files.
if(LNG_WIN_DEPS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${LNG_WIN_DEPS_PREFIX}/lib/pkgconfig:/usr/${LNG_MINGW}/lib/pkgconfig")
else()
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/${LNG_MINGW}/lib/pkgconfig")
endif()
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthread linked in: without them the programs
# need DLLs that Wine (and a user's PC) does not have, and exit silently.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test discovery and build-time tools run the Windows programs under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
