// Digests of a stream of bytes, with the work on two cores: SHA-1 on a helper
// thread while the caller's thread reads and runs CRC-32 and SHA-256 over the
// same chunks. Memory stays flat: a few fixed chunks, whatever the length.
#ifndef LNG_UTIL_DIGEST_STREAM_H
#define LNG_UTIL_DIGEST_STREAM_H

#include <stdint.h>
#include <stdio.h>

#include "util/digest_file.h"

#ifdef __cplusplus
extern "C" {
#endif

// Reads exactly `length` bytes of `f` from its current position and fills
// the digests named by `which` (VESPERKIT_DIGEST_* flags) and out->size.
// Returns 1 on success, 0 on a short read or when memory runs out. Falls back
// to one thread when no second one can be started.
int vesperkit_digest_stream(FILE* f, uint64_t length, unsigned which, VesperkitFileDigests* out);

#ifdef __cplusplus
}
#endif

#endif
