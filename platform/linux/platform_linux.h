// Linux pieces of the driver table, shared between the files of this folder.
#pragma once

#include "platform/platform.h"

#include <string>
#include <vector>

bool linux_write_file_atomic(const std::string& path, const void* data, size_t size, int* error);
std::FILE* linux_open_file(const std::string& path, const char* mode);
std::FILE* linux_open_regular_file(const std::string& path, int* error, PlatformRead* refusal);
bool linux_file_identity(std::FILE* file, PlatformFileId* out);
void linux_prefault(void* data, size_t size);
bool linux_short_path(const std::string& path, std::string* out);

PlatformProcess* linux_process_start(const PlatformSpawn& spawn, int* error);
int64_t linux_process_read(PlatformProcess* process, void* buffer, size_t size);
bool linux_process_wait(PlatformProcess* process, int* exit_code);
void linux_process_kill(PlatformProcess* process);
void linux_process_close(PlatformProcess* process);
int64_t linux_process_id(const PlatformProcess* process);

// The environment, read and changed under one lock; the snapshot is what a
// child starts with.
std::string linux_env_get(const char* name);
bool linux_env_set(const char* name, const char* value);
std::vector<std::string> linux_env_snapshot();

std::string linux_user_cache_folder();
bool linux_local_time(int64_t t, std::tm* out);
