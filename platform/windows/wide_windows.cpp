// UTF-8 and UTF-16 conversions with the system's own converter.
#include "platform/windows/platform_windows.h"

#include <windows.h>

std::wstring windows_widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  // The first call measures and the second fills; an empty input and a failed conversion both
  // return empty.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
  return out;
}

std::string windows_narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  // The same two-pass conversion; failure gives an empty string, which callers cannot tell from
  // empty input.
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}
