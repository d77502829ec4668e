// CRC-32 as used by zip, PNG and Ethernet (reflected 0xEDB88320,
// init 0xFFFFFFFF, final complement).
#ifndef LNG_UTIL_CRC32_H
#define LNG_UTIL_CRC32_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// CRC-32 of size bytes; 0 for an empty buffer.
uint32_t vesperkit_crc32_compute(const void* data, uint64_t size);

// Continues a CRC: start with crc = 0 and pass each result back in.
// update(update(0, a), b) == compute(a ++ b), as zlib's crc32().
uint32_t vesperkit_crc32_update(uint32_t crc, const void* data, uint64_t size);

#ifdef __cplusplus
}
#endif

#endif
