// PlayStation memory-card images in the common raw layout: 16 blocks of
// 8 KiB, each block 64 frames of 128 bytes; block 0 is the header, the
// directory and the broken-sector list.
#ifndef LNG_UTIL_MEMCARD_FORMAT_H
#define LNG_UTIL_MEMCARD_FORMAT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VESPERKIT_MEMCARD_SIZE 131072
#define VESPERKIT_MEMCARD_BLOCKS 15 /* save blocks; block 0 is the card's own */

// Fills `image` (VESPERKIT_MEMCARD_SIZE bytes) with an empty, formatted card.
void vesperkit_memcard_format_image(uint8_t* image);

// Writes an empty card to `path`, replacing the file atomically: 0 on success,
// -1 on failure (empty path, no memory, or the write, flush or rename failed).
int vesperkit_memcard_format_file(const char* path);

// Save blocks in use on a card image (0..15); -1 when the bytes are not a
// raw card image (wrong size or no "MC" header).
int vesperkit_memcard_blocks_used(const uint8_t* image, size_t size);

#ifdef __cplusplus
}
#endif

#endif
