// Windows driver: paths, environment, the Shift key, message boxes.
#include "platform/windows/platform_windows.h"
#include "platform/platform_driver.h"

#include <windows.h>

#include <cstdlib>
#include <mutex>

namespace {

std::string exe_path() {
  // The length is unknown up front: grow the buffer until the path fits.
  std::wstring buffer(260, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) {
      buffer.resize(n);
      return windows_narrow(buffer);
    }
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

// The 8.3 alias; only a complete answer counts (a volume without short names
// gives the long form back, which is still not ASCII, and the caller sees that).
bool short_path(const std::string& path, std::string* out) {
  std::wstring wide = windows_widen(path);
  if (wide.empty()) return false;
  DWORD need = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (need == 0) return false;
  std::wstring buffer(need, L'\0');
  DWORD n = GetShortPathNameW(wide.c_str(), buffer.data(), need);
  if (n == 0 || n >= need) return false;
  buffer.resize(n);
  if (out) *out = windows_narrow(buffer);
  return true;
}

std::string error_text(int error) {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, DWORD(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (n == 0 || !text) return "unknown error";
  std::wstring message(text, n);
  LocalFree(text);
  // The system ends its texts with a line break (and often a full stop).
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  return windows_narrow(message);
}

// The C runtime's copy of the environment is not safe to change from two
// threads at once; the system's block (what CreateProcessW copies for a
// child) has a lock of its own.
std::mutex& env_lock() {
  static std::mutex s_lock;
  return s_lock;
}

std::string env_get(const char* name) {
  if (!name || !*name) return {};
  std::lock_guard<std::mutex> guard(env_lock());
  std::wstring wide_name = windows_widen(name);
  DWORD need = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (need == 0) return {};
  std::wstring value(need, L'\0');
  DWORD n = GetEnvironmentVariableW(wide_name.c_str(), value.data(), need);
  if (n == 0 || n >= need) return {};
  value.resize(n);
  return windows_narrow(value);
}

// Through the C runtime, which passes the change on to the process
// environment: getenv and the programs started later both see it.
bool env_set(const char* name, const char* value) {
  if (!name || !*name) return false;
  std::lock_guard<std::mutex> guard(env_lock());
  std::wstring wide_name = windows_widen(name);
  std::wstring wide_value = value ? windows_widen(value) : std::wstring();
  if (_wputenv_s(wide_name.c_str(), wide_value.c_str()) != 0) return false;
  // The C runtime removes an empty value; make sure the system agrees.
  return SetEnvironmentVariableW(wide_name.c_str(), wide_value.empty() ? nullptr : wide_value.c_str()) ||
         (wide_value.empty() && GetLastError() == ERROR_ENVVAR_NOT_FOUND);
}

// The high bit of the asynchronous key state: down at this moment.
bool shift_held() { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }

bool show_message_box(const std::string& title, const std::string& text) {
  return MessageBoxW(nullptr, windows_widen(text).c_str(), windows_widen(title).c_str(),
                     MB_OK | MB_ICONWARNING | MB_SETFOREGROUND) != 0;
}

int64_t self_id() { return GetCurrentProcessId(); }

}  // namespace

// Windows keeps no empty values: "" removes the variable, as null does.
bool platform_env_put(const char* name, const char* value) { return env_set(name, value); }

const PlatformDriver g_platform_native = {
    .exe_path = exe_path,
    .short_path = short_path,
    .write_file_atomic = windows_write_file_atomic,
    .open_file = windows_open_file,
    .open_regular_file = windows_open_regular_file,
    .file_identity = windows_file_identity,
    .error_text = error_text,
    .env_get = env_get,
    .env_set = env_set,
    .shift_held = shift_held,
    .show_message_box = show_message_box,
    .process_start = windows_process_start,
    .process_read = windows_process_read,
    .process_wait = windows_process_wait,
    .process_kill = windows_process_kill,
    .process_close = windows_process_close,
    .process_id = windows_process_id,
    .self_id = self_id,
    .user_cache_folder = windows_user_cache_folder,
    .local_time = windows_local_time,
    .prefault = nullptr,  // Windows backs fresh memory as it is touched; nothing to ask
};
