// C streams on Linux: paths are bytes, offsets 64-bit.
#include "platform/platform.h"

#include <unistd.h>

std::FILE* platform_fopen(const std::string& path, const char* mode) {
  return mode ? std::fopen(path.c_str(), mode) : nullptr;
}

int64_t platform_stream_size(std::FILE* file) {
  if (!file || fseeko(file, 0, SEEK_END) != 0) return -1;
  const int64_t n = ftello(file);
  if (fseeko(file, 0, SEEK_SET) != 0) return -1;
  return n;
}

void platform_stdout_binary() {}

int64_t platform_own_process_id() { return getpid(); }

bool platform_local_time(int64_t when, std::tm* out) {
  *out = std::tm{};
  std::time_t t = std::time_t(when);
  return localtime_r(&t, out) != nullptr;
}

std::vector<std::string> platform_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}
