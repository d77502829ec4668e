/*
 * Gives the Linux answers for which variable names the user's cache folder, and the cases that
 * check platform_user_cache_folder against the base-directory rules.
 */
#include "env.h"

const char* lngtest_cache_variable() { return "XDG_CACHE_HOME"; }

// The base-directory rules: XDG_CACHE_HOME when absolute, else ~/.cache.
std::vector<LngtestCacheCase> lngtest_cache_cases(const std::string& root) {
  // Every expected folder lies below root, so no case depends on the real HOME; odd puts bytes
  // past ASCII into a folder name.
  const std::string cache = root + "/cache", home = root + "/home", odd = root + "/jos\xC3\xA9 cache";
  return {
      {"XDG_CACHE_HOME", {{"XDG_CACHE_HOME", cache}, {"HOME", home}}, cache},
      {"past ASCII", {{"XDG_CACHE_HOME", odd}, {"HOME", std::nullopt}}, odd},
      {"HOME alone", {{"XDG_CACHE_HOME", std::nullopt}, {"HOME", home}}, home + "/.cache"},
      {"empty XDG_CACHE_HOME", {{"XDG_CACHE_HOME", ""}, {"HOME", home}}, home + "/.cache"},
      {"relative XDG_CACHE_HOME", {{"XDG_CACHE_HOME", "relative/cache"}, {"HOME", home}}, home + "/.cache"},
      {"relative, no HOME", {{"XDG_CACHE_HOME", "relative/cache"}, {"HOME", std::nullopt}}, ""},
      {"relative HOME", {{"XDG_CACHE_HOME", std::nullopt}, {"HOME", "relative"}}, ""},
      {"neither", {{"XDG_CACHE_HOME", std::nullopt}, {"HOME", std::nullopt}}, ""},
  };
}
