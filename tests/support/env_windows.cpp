#include "env.h"

const char* lngtest_cache_variable() { return "LOCALAPPDATA"; }

// LOCALAPPDATA when it is set; nothing else counts (HOME is not Windows').
std::vector<LngtestCacheCase> lngtest_cache_cases(const std::string& root) {
  const std::string local = root + "\\Local", odd = root + "\\jos\xC3\xA9 Local";
  return {
      {"LOCALAPPDATA", {{"LOCALAPPDATA", local}, {"HOME", std::nullopt}}, local},
      {"past ASCII", {{"LOCALAPPDATA", odd}}, odd},
      {"empty", {{"LOCALAPPDATA", ""}, {"HOME", root}}, ""},
      {"unset", {{"LOCALAPPDATA", std::nullopt}, {"HOME", root}}, ""},
  };
}
