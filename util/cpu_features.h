// Run-time choice between the portable digest code and the x86 fast paths.
#ifndef LNG_UTIL_CPU_FEATURES_H
#define LNG_UTIL_CPU_FEATURES_H

#ifdef __cplusplus
extern "C" {
#endif

// Nonzero makes every digest function take its portable path until called
// again with 0. Tests use it to compare both paths on the same input.
void vesperkit_digest_force_portable(int on);

// 1 when the next SHA-1/SHA-256 call will use the SHA extensions
// (needs SHA, SSSE3 and SSE4.1 and no forced portable mode).
int vesperkit_digest_fast_sha(void);

// 1 when the next CRC-32 call will use PCLMULQDQ folding.
int vesperkit_digest_fast_crc32(void);

#ifdef __cplusplus
}
#endif

#endif
