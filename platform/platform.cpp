// Forwards every call to the current driver table.
#include "platform/platform_driver.h"

#include <cstdio>

namespace {
// Every call goes through this table. It starts as the native one and is never null, because
// setting null puts the native one back.
const PlatformDriver* s_driver = &g_platform_native;
}

// Returns the table it replaces, so a caller such as a test can restore it later. The pointer is
// plain, with no lock.
const PlatformDriver* platform_set_driver(const PlatformDriver* driver) {
  const PlatformDriver* previous = s_driver;
  s_driver = driver ? driver : &g_platform_native;
  return previous;
}

std::string platform_exe_path() { return s_driver->exe_path(); }

bool platform_short_path(const std::string& path, std::string* out) {
  return s_driver->short_path(path, out);
}

bool platform_write_file_atomic(const std::string& path, const void* data, size_t size,
                                int* error) {
  return s_driver->write_file_atomic(path, data, size, error);
}

std::FILE* platform_fopen(const std::string& path, const char* mode) {
  // A null mode opens for reading bytes.
  return s_driver->open_file(path, mode ? mode : "rb");
}

std::FILE* platform_open_regular_file(const std::string& path, int* error) {
  // The driver takes an error number and a PlatformRead refusal. Each wrapper asks for one of them
  // and passes null for the other.
  return s_driver->open_regular_file(path, error, nullptr);
}

void platform_prefault(void* data, size_t size) {
  // A driver may leave prefault null. That, null data or a zero size makes this do nothing.
  if (s_driver->prefault && data && size > 0) s_driver->prefault(data, size);
}

std::FILE* platform_open_for_reading(const std::string& path, PlatformRead* refusal) {
  return s_driver->open_regular_file(path, nullptr, refusal);
}

bool platform_file_identity(std::FILE* file, PlatformFileId* out) {
  return file && out && s_driver->file_identity(file, out);
}

std::string platform_error_text(int error) {
  // Answered before the driver is asked: no system uses this number, so no driver's error_text
  // knows it.
  if (error == kPlatformErrorFolderClosed) return "its folder takes no new files";
  return s_driver->error_text(error);
}
std::string platform_env_get(const char* name) { return s_driver->env_get(name); }
bool platform_env_set(const char* name, const char* value) {
  return s_driver->env_set(name, value);
}
bool platform_shift_held() { return s_driver->shift_held(); }

void platform_message_box(const std::string& text) {
  static const char kTitle[] = "Larkmoor Native";
  // Any non-empty value counts. It is read through the driver, so a test table can set it. Under
  // test, or when no box can be shown, the text goes to stderr and is flushed at once.
  bool under_test = !s_driver->env_get("LNG_TEST_HIDDEN").empty();
  if (!under_test && s_driver->show_message_box(kTitle, text)) return;
  std::fprintf(stderr, "%s: %s\n", kTitle, text.c_str());
  std::fflush(stderr);
}

PlatformProcess* platform_process_start(const PlatformSpawn& spawn, int* error) {
  return s_driver->process_start(spawn, error);
}
int64_t platform_process_read(PlatformProcess* process, void* buffer, size_t size) {
  // Null handles stop here and never reach a driver: read gives -1, wait false and id -1, while
  // kill and close do nothing.
  return process ? s_driver->process_read(process, buffer, size) : -1;
}
bool platform_process_wait(PlatformProcess* process, int* exit_code) {
  return process && s_driver->process_wait(process, exit_code);
}
void platform_process_kill(PlatformProcess* process) {
  if (process) s_driver->process_kill(process);
}
void platform_process_close(PlatformProcess* process) {
  if (process) s_driver->process_close(process);
}
int64_t platform_process_id(const PlatformProcess* process) {
  return process ? s_driver->process_id(process) : -1;
}
int64_t platform_self_id() { return s_driver->self_id(); }

std::string platform_user_cache_folder() { return s_driver->user_cache_folder(); }
bool platform_local_time(int64_t t, std::tm* out) { return out && s_driver->local_time(t, out); }
