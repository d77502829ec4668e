/*
 * Opens files by UTF-8 path: on Windows the path and mode become UTF-16 for _wfopen; elsewhere
 * they go to fopen unchanged.
 */
#include "launcher/launcher_utf8_file.h"

#ifdef _WIN32
#include <windows.h>

#include <string>

namespace {

// Returns empty on invalid UTF-8; n counts the terminator, which resize drops.
std::wstring wide(const char* text) {
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<size_t>(n), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, out.data(), n) != n) return {};
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

}  // namespace

FILE* launcher_fopen_utf8(const char* path, const char* mode) {
  std::wstring p = wide(path), m = wide(mode);
  // An empty path or mode gives null without opening.
  return p.empty() || m.empty() ? nullptr : _wfopen(p.c_str(), m.c_str());
}
#else
FILE* launcher_fopen_utf8(const char* path, const char* mode) { return path ? std::fopen(path, mode) : nullptr; }
#endif
