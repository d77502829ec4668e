// The table of functions one operating system's folder fills in.
#pragma once

#include "platform/platform.h"

struct PlatformDriver {
  std::string (*exe_path)();
  bool (*short_path)(const std::string& path, std::string* out);
  bool (*write_file_atomic)(const std::string& path, const void* data, size_t size, int* error);
  std::FILE* (*open_file)(const std::string& path, const char* mode);
  // Opens a regular file for reading without blocking; on failure `*refusal`
  // (when given) says whether nothing is there, something that is not a
  // regular file, or a file that cannot be opened, and why.
  std::FILE* (*open_regular_file)(const std::string& path, int* error, PlatformRead* refusal);
  bool (*file_identity)(std::FILE* file, PlatformFileId* out);
  std::string (*error_text)(int error);
  std::string (*env_get)(const char* name);
  bool (*env_set)(const char* name, const char* value);
  bool (*shift_held)();
  bool (*show_message_box)(const std::string& title, const std::string& text);
  PlatformProcess* (*process_start)(const PlatformSpawn& spawn, int* error);
  int64_t (*process_read)(PlatformProcess* process, void* buffer, size_t size);
  bool (*process_wait)(PlatformProcess* process, int* exit_code);
  void (*process_kill)(PlatformProcess* process);
  void (*process_close)(PlatformProcess* process);
  int64_t (*process_id)(const PlatformProcess* process);
  int64_t (*self_id)();
  std::string (*user_cache_folder)();
  bool (*local_time)(int64_t t, std::tm* out);
  // Backs fresh memory that a large read is about to fill with pages in one
  // request, rather than one fault per page as the copy reaches it. A hint:
  // null, or a system that cannot, leaves the memory as it is.
  void (*prefault)(void* data, size_t size);
};

// The running system's table.
extern const PlatformDriver g_platform_native;

// Opens `path` for reading through the current table (the reads of
// platform_read_file start here).
std::FILE* platform_open_for_reading(const std::string& path, PlatformRead* refusal);

// The current table's prefault, when it has one.
void platform_prefault(void* data, size_t size);

// Replaces the table (tests use this to fake what a person would do); null
// restores the native one. Returns the previous table.
const PlatformDriver* platform_set_driver(const PlatformDriver* driver);
