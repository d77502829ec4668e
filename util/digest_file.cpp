#include "util/digest_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "util/crc32.h"
#include "util/sha1.h"
#include "util/sha256.h"

namespace {

__attribute__((format(printf, 3, 4))) int fail(char* error, size_t error_size, const char* format, ...) {
  if (error != nullptr && error_size > 0) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(error, error_size, format, args);
    va_end(args);
  }
  return 0;
}

struct FileCloser {
  std::FILE* f;
  ~FileCloser() {
    if (f != nullptr) std::fclose(f);
  }
};

struct BufferFree {
  void* p;
  ~BufferFree() { std::free(p); }
};

}  // namespace

extern "C" int vesperkit_digest_file(const char* path, unsigned which, VesperkitFileDigests* out, char* error,
                                     size_t error_size) {
  if (path == nullptr || out == nullptr) return fail(error, error_size, "digest_file: null path or result");
  if ((which & ~unsigned(VESPERKIT_DIGEST_ALL)) != 0)
    return fail(error, error_size, "digest_file: unknown digest flags 0x%x", which);
  std::memset(out, 0, sizeof *out);

  // A regular file only, opened without blocking: a FIFO or a device is refused at once.
  int open_error = 0;
  FileCloser file{platform_open_regular_file(path, &open_error)};
  if (file.f == nullptr) {
    return fail(error, error_size, "cannot open %s: %s", path, platform_error_text(open_error).c_str());
  }
  // Reads are a whole chunk each, so stdio's own buffer would only add a copy.
  std::setvbuf(file.f, nullptr, _IONBF, 0);

  // malloc rather than new: nothing may throw out of this C interface.
  BufferFree buffer{std::malloc(VESPERKIT_DIGEST_FILE_CHUNK)};
  if (buffer.p == nullptr) return fail(error, error_size, "cannot read %s: out of memory", path);
  auto* chunk = static_cast<uint8_t*>(buffer.p);

  uint32_t crc = 0;
  VesperkitSha1Ctx sha1;
  VesperkitSha256Ctx sha256;
  vesperkit_sha1_init(&sha1);
  vesperkit_sha256_init(&sha256);

  uint64_t total = 0;
  for (;;) {
    const size_t got = std::fread(chunk, 1, VESPERKIT_DIGEST_FILE_CHUNK, file.f);
    if (got > 0) {
      // Every digest consumes the chunk while it is still in cache.
      if (which & VESPERKIT_DIGEST_CRC32) crc = vesperkit_crc32_update(crc, chunk, got);
      if (which & VESPERKIT_DIGEST_SHA1) vesperkit_sha1_update(&sha1, chunk, got);
      if (which & VESPERKIT_DIGEST_SHA256) vesperkit_sha256_update(&sha256, chunk, got);
      total += got;
    }
    if (got < VESPERKIT_DIGEST_FILE_CHUNK) {
      if (std::ferror(file.f)) return fail(error, error_size, "read error on %s: %s", path, std::strerror(errno));
      break;  // end of file
    }
  }

  out->size = total;
  if (which & VESPERKIT_DIGEST_CRC32) out->crc32 = crc;
  if (which & VESPERKIT_DIGEST_SHA1) vesperkit_sha1_final(&sha1, out->sha1);
  if (which & VESPERKIT_DIGEST_SHA256) vesperkit_sha256_final(&sha256, out->sha256);
  return 1;
}
