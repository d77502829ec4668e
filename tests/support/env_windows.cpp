#include "env.h"

#include <windows.h>

#include <cstdlib>

namespace {

std::wstring wide(const char* text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
  out.resize(out.size() - 1);
  return out;
}

}  // namespace

// Windows' C library has no empty values: "" removes the variable. The wide
// call keeps text past ASCII whatever the code page.
void lngtest_set_env(const char* name, const char* value) {
  _wputenv_s(wide(name).c_str(), wide(value ? value : "").c_str());
}

bool lngtest_get_env(const char* name, std::string* value) {
  const wchar_t* text = _wgetenv(wide(name).c_str());
  if (!text) return false;
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? static_cast<size_t>(n) : 1, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.resize(out.size() - 1);
  *value = out;
  return true;
}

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
