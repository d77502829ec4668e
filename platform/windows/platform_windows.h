// Windows pieces of the driver table, shared between the files of this folder.
#pragma once

#include "platform/platform.h"

#include <string>

// UTF-8 <-> UTF-16 at the edge of every system call. Invalid UTF-8 becomes
// U+FFFD; a lone surrogate from the system becomes U+FFFD in UTF-8.
std::wstring windows_widen(const std::string& utf8);
std::string windows_narrow(const std::wstring& wide);

bool windows_write_file_atomic(const std::string& path, const void* data, size_t size, int* error);
std::FILE* windows_open_file(const std::string& path, const char* mode);
std::FILE* windows_open_regular_file(const std::string& path, int* error, PlatformRead* refusal);
bool windows_file_identity(std::FILE* file, PlatformFileId* out);

PlatformProcess* windows_process_start(const PlatformSpawn& spawn, int* error);
int64_t windows_process_read(PlatformProcess* process, void* buffer, size_t size);
bool windows_process_wait(PlatformProcess* process, int* exit_code);
void windows_process_kill(PlatformProcess* process);
void windows_process_close(PlatformProcess* process);
int64_t windows_process_id(const PlatformProcess* process);

std::string windows_user_cache_folder();
bool windows_local_time(int64_t t, std::tm* out);
