// Digests of a whole file in one streaming pass with a fixed-size buffer.
#ifndef LNG_UTIL_DIGEST_FILE_H
#define LNG_UTIL_DIGEST_FILE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  VESPERKIT_DIGEST_CRC32 = 1u << 0,
  VESPERKIT_DIGEST_SHA1 = 1u << 1,
  VESPERKIT_DIGEST_SHA256 = 1u << 2,
  VESPERKIT_DIGEST_ALL = VESPERKIT_DIGEST_CRC32 | VESPERKIT_DIGEST_SHA1 | VESPERKIT_DIGEST_SHA256,
};

// Digests that were not asked for are left zero; size is always filled.
typedef struct VesperkitFileDigests {
  uint64_t size;
  uint32_t crc32;
  uint8_t sha1[20];
  uint8_t sha256[32];
} VesperkitFileDigests;

// Size of the read buffer, allocated once per call: memory use does not
// depend on the file size.
#define VESPERKIT_DIGEST_FILE_CHUNK (1u << 20)

// Reads path once and fills the digests named by which (VESPERKIT_DIGEST_*
// flags). Returns 1 on success; on failure returns 0 and, when error_size > 0,
// writes a NUL-terminated message such as "cannot open <path>: <reason>" into
// error (truncated to fit).
int vesperkit_digest_file(const char* path, unsigned which, VesperkitFileDigests* out, char* error,
                          size_t error_size);

#ifdef __cplusplus
}
#endif

#endif
