// ROM patches: IPS, IPS32 and BPS applied to a ROM image in memory.
//
// Patches come from the user's disk and are not trusted: every offset, length
// and target size is checked, and no patch may make the result larger than
// ROM_PATCH_MAX_OUTPUT. The source image is only read; the result is a new
// buffer, so the user's ROM is never changed.
#ifndef LNG_UTIL_IPS_PATCH_H
#define LNG_UTIL_IPS_PATCH_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Largest result a patch may produce (and so allocate): 256 MiB, above any
// cartridge image and far below what a 3- or 4-byte offset could ask for.
#define ROM_PATCH_MAX_OUTPUT ((size_t)256 * 1024 * 1024)

enum {
  ROM_PATCH_UNKNOWN = 0,
  ROM_PATCH_IPS = 1,
  ROM_PATCH_IPS32 = 2,
  ROM_PATCH_BPS = 3
};

// 1 IPS ("PATCH"), 2 IPS32 ("IPS32"), 3 BPS ("BPS1"), 0 otherwise. The
// five-letter magics need more than 4 bytes; fewer than 4 bytes is always 0.
int ips_detect_format(const uint8_t* patch, size_t patch_len);

// Applies the patch, choosing the format by its magic. True with a result the
// caller releases with free(); false with *out null and *out_len 0.
bool rom_patch_apply(const uint8_t* src, size_t src_len, const uint8_t* patch, size_t patch_len,
                     uint8_t** out, size_t* out_len);

// As rom_patch_apply, with a smaller cap on the result (a cap above
// ROM_PATCH_MAX_OUTPUT counts as that). For callers that know their largest
// image, and for the fuzz targets.
bool rom_patch_apply_capped(const uint8_t* src, size_t src_len, const uint8_t* patch, size_t patch_len,
                            size_t max_output, uint8_t** out, size_t* out_len);

// The two appliers behind rom_patch_apply, with the same contract.
bool ips_apply(const uint8_t* src, size_t src_len, const uint8_t* patch, size_t patch_len,
               uint8_t** out, size_t* out_len);
bool bps_apply(const uint8_t* src, size_t src_len, const uint8_t* patch, size_t patch_len,
               uint8_t** out, size_t* out_len);
bool ips_apply_capped(const uint8_t* src, size_t src_len, const uint8_t* patch, size_t patch_len,
                      size_t max_output, uint8_t** out, size_t* out_len);
bool bps_apply_capped(const uint8_t* src, size_t src_len, const uint8_t* patch, size_t patch_len,
                      size_t max_output, uint8_t** out, size_t* out_len);

// The size of the result the patch asks for, read from it without applying
// it (IPS: the furthest record end or the source's size; BPS: its header);
// 0 when the patch is no patch of these formats or is cut short. For telling
// a patch that is too large for a console from a broken one.
size_t rom_patch_result_size(const uint8_t* patch, size_t patch_len, size_t src_len);

// Whether the format carries its own checksums (BPS does, IPS does not), so
// a caller knows whether "verified" may be said of the result.
bool rom_patch_format_checksummed(int format);

#ifdef __cplusplus
}
#endif

#endif
