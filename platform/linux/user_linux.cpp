// Linux: the user's cache folder and local time.
#include "platform/linux/platform_linux.h"

#include <dlfcn.h>

#include <cstdlib>
#include <ctime>

namespace {

std::string env(const char* name) { return linux_env_get(name); }

}  // namespace

std::string linux_user_cache_folder() {
  // The base-directory rules: a relative XDG_CACHE_HOME is invalid and ignored.
  std::string cache = env("XDG_CACHE_HOME");
  if (!cache.empty() && cache[0] == '/') return cache;
  std::string home = env("HOME");
  if (home.empty() || home[0] != '/') return {};
  return home + "/.cache";
}

bool linux_local_time(int64_t t, std::tm* out) {
  // localtime_r need not look at TZ again; tzset makes a changed zone count.
  tzset();
  std::time_t value = static_cast<std::time_t>(t);
  return localtime_r(&value, out) != nullptr;
}

// SDL's X11 video loads libXi at run time and, in this version, calls into it
// at start-up without checking that it loaded: without the library the
// program would crash before any window or message.
std::string platform_missing_display_library() {
  const std::string driver = env("SDL_VIDEO_DRIVER");
  if (env("DISPLAY").empty() || (!driver.empty() && driver.find("x11") == std::string::npos)) return {};
  // Left loaded: SDL opens it a moment later, and a second load from scratch
  // would map and relocate it again.
  if (!dlopen("libXi.so.6", RTLD_LAZY | RTLD_LOCAL)) return "libXi.so.6";
  return {};
}
