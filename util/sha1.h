// SHA-1 (FIPS 180-4). Still used where formats or servers name files by it;
// not for anything that must resist collisions.
#ifndef LNG_UTIL_SHA1_H
#define LNG_UTIL_SHA1_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Streaming state; plain data, may live on the stack. Reuse needs a new init.
typedef struct VesperkitSha1Ctx {
  uint32_t state[5];
  uint64_t length;     // bytes fed so far
  uint8_t block[64];   // pending partial block
  uint32_t block_used; // bytes pending in block
} VesperkitSha1Ctx;

void vesperkit_sha1_init(VesperkitSha1Ctx* ctx);
void vesperkit_sha1_update(VesperkitSha1Ctx* ctx, const void* data, uint64_t size);
void vesperkit_sha1_final(VesperkitSha1Ctx* ctx, uint8_t out[20]);

// One-shot digest; data may be null when size is 0.
void vesperkit_sha1_compute(const void* data, uint64_t size, uint8_t out[20]);

// 40 lower-case hex digits and a terminating NUL.
void vesperkit_sha1_hex(const uint8_t digest[20], char text[41]);

#ifdef __cplusplus
}
#endif

#endif
