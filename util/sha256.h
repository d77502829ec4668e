// SHA-256 (FIPS 180-4).
#ifndef LNG_UTIL_SHA256_H
#define LNG_UTIL_SHA256_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Streaming state; plain data, may live on the stack. Reuse needs a new init.
typedef struct VesperkitSha256Ctx {
  uint32_t state[8];
  uint64_t length;     // bytes fed so far
  uint8_t block[64];   // pending partial block
  uint32_t block_used; // bytes pending in block
} VesperkitSha256Ctx;

void vesperkit_sha256_init(VesperkitSha256Ctx* ctx);
void vesperkit_sha256_update(VesperkitSha256Ctx* ctx, const void* data, uint64_t size);
void vesperkit_sha256_final(VesperkitSha256Ctx* ctx, uint8_t out[32]);

// One-shot digest; data may be null when size is 0.
void vesperkit_sha256_compute(const void* data, uint64_t size, uint8_t out[32]);

#ifdef __cplusplus
}
#endif

#endif
