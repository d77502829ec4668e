// Setting environment variables from a test, and the system's own rules for
// the folders they name: the rules differ by system, so each system has its
// own small file of them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets `name` to `value` (UTF-8); null removes it, "" sets it empty where the
// system keeps empty values (Windows removes it).
void lngtest_set_env(const char* name, const char* value);
// Reads `name` as UTF-8; false when it is not set (or empty).
bool lngtest_get_env(const char* name, std::string* value);

// One setting of the environment and the user's cache folder it gives
// (platform_user_cache_folder, UTF-8), "" when it gives none.
struct LngtestCacheCase {
  const char* what;
  std::vector<std::pair<const char*, std::optional<std::string>>> env;  // nullopt: removed
  std::string folder;
};
// The variable that names the user's cache folder on this system.
const char* lngtest_cache_variable();
// The system's rules for that folder as cases whose folders lie below `root`
// (UTF-8, absolute).
std::vector<LngtestCacheCase> lngtest_cache_cases(const std::string& root);
