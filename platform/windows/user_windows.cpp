// Windows: the user's cache folder and local time.
#include "platform/windows/platform_windows.h"

#include <windows.h>

#include <ctime>

// LOCALAPPDATA, where programs keep what they can make again.
std::string windows_user_cache_folder() {
  DWORD need = GetEnvironmentVariableW(L"LOCALAPPDATA", nullptr, 0);
  if (need == 0) return {};
  std::wstring value(need, L'\0');
  DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", value.data(), need);
  if (n == 0 || n >= need) return {};
  value.resize(n);
  return windows_narrow(value);
}

bool windows_local_time(int64_t t, std::tm* out) {
  // localtime_s follows TZ when it is set; _tzset makes a changed one count.
  _tzset();
  std::time_t value = static_cast<std::time_t>(t);
  return localtime_s(out, &value) == 0;
}

// Everything the window needs comes with Windows.
std::string platform_missing_display_library() { return {}; }
