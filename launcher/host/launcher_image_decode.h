/* Decoding picture bytes to RGBA. Pictures come from outside the launcher
 * (the user's background, box art, mod art), so every decoder here is one
 * made for untrusted input: libpng, libjpeg-turbo, and a small TGA reader of
 * our own that checks every size against the bytes it has. */
#ifndef LAUNCHER_IMAGE_DECODE_H
#define LAUNCHER_IMAGE_DECODE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Larger pictures are refused rather than decoded: a few bytes of a
 * compressed file can claim any size. */
#define LAUNCHER_IMAGE_MAX_SIDE 16384
#define LAUNCHER_IMAGE_MAX_PIXELS (32u * 1024u * 1024u)
/* Files above this size are not read at all. */
#define LAUNCHER_IMAGE_MAX_FILE (64u * 1024u * 1024u)

/* PNG, JPEG or TGA (recognised by content) to w x h RGBA pixels, rows top to
 * bottom; a picture without alpha gets alpha 255. Null when the bytes are
 * not a picture this can read, or one too large; w and h are then untouched.
 * The buffer is released with free(). */
unsigned char* launcher_image_decode(const uint8_t* data, size_t size, int* out_w, int* out_h);

#ifdef __cplusplus
}
#endif

#endif
