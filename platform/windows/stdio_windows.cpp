// C streams on Windows: UTF-16 paths, 64-bit offsets.
#include "platform/windows/platform_windows.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

std::FILE* platform_fopen(const std::string& path, const char* mode) {
  if (!mode) return nullptr;
  std::wstring wide_path = windows_widen(path), wide_mode = windows_widen(mode);
  if (wide_path.empty() || wide_mode.empty()) return nullptr;
  return _wfopen(wide_path.c_str(), wide_mode.c_str());
}

int64_t platform_stream_size(std::FILE* file) {
  if (!file || _fseeki64(file, 0, SEEK_END) != 0) return -1;
  const int64_t n = _ftelli64(file);
  if (_fseeki64(file, 0, SEEK_SET) != 0) return -1;
  return n;
}

void platform_stdout_binary() {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

int64_t platform_own_process_id() { return GetCurrentProcessId(); }

bool platform_local_time(int64_t when, std::tm* out) {
  *out = std::tm{};
  std::time_t t = std::time_t(when);
  return localtime_s(out, &t) == 0;
}

std::vector<std::string> platform_arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(windows_narrow(wide[i]));
  LocalFree(wide);
  return out;
}
