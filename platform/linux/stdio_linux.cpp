// C streams on Linux: offsets are 64-bit.
#include "platform/platform.h"

int64_t platform_stream_size(std::FILE* file) {
  if (!file || fseeko(file, 0, SEEK_END) != 0) return -1;
  const int64_t n = ftello(file);
  if (fseeko(file, 0, SEEK_SET) != 0) return -1;
  return n;
}
