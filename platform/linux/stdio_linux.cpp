// C streams and arguments on Linux: paths are bytes, offsets 64-bit.
#include "platform/platform.h"

#include <unistd.h>

#include <cerrno>

int64_t platform_stream_size(std::FILE* file) {
  if (!file || fseeko(file, 0, SEEK_END) != 0) return -1;
  const int64_t n = ftello(file);
  if (fseeko(file, 0, SEEK_SET) != 0) return -1;
  return n;
}

bool platform_stream_seek(std::FILE* file, uint64_t offset) {
  // off_t is 64 bits wide on the 64-bit systems this is built for.
  return file && offset <= uint64_t(INT64_MAX) && fseeko(file, off_t(offset), SEEK_SET) == 0;
}

bool platform_stream_truncate(std::FILE* file) {
  if (!file) {
    errno = EBADF;
    return false;
  }
  if (std::fflush(file) != 0) return false;
  const off_t at = ftello(file);
  if (at < 0) return false;
  while (ftruncate(fileno(file), at) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void platform_stdout_binary() {}

std::vector<std::string> platform_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}
