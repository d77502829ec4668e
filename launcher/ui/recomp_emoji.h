/* Colour emoji: finding emoji sequences in text, rendering one sequence into
 * an RGBA picture, and country flags from a flag sheet.
 *
 * Rendering goes through a backend (recomp_emoji_backend.h): on Linux
 * FreeType with HarfBuzz on a colour-bitmap font. */
#ifndef RECOMP_EMOJI_H
#define RECOMP_EMOJI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A rendered sequence: straight (not premultiplied) RGBA, owned by the caller
 * until recomp_emoji_free. */
typedef struct RecompEmojiImage {
  int width;
  int height;
  uint8_t* pixels;
} RecompEmojiImage;

/* The first emoji sequence at or after byte `from`: 1 with its byte position
 * and length, 0 when there is none. */
int recomp_emoji_scan(const char* text, size_t length, size_t from, size_t* out_pos, size_t* out_len);

/* One sequence at pixel height `px`; 1 on success. Flag pairs come from the
 * flag sheet when it has them, everything else from the backend. */
int recomp_emoji_render(const char* text, size_t length, int px, RecompEmojiImage* out);
void recomp_emoji_free(RecompEmojiImage* image);

/* The backend's name ("freetype" here, "none" without one) and whether it
 * works; the first call probes it once (the font opens and has colour). */
const char* recomp_emoji_backend_name(void);
int recomp_emoji_backend_available(void);

/* The flag sheet: a picture of 26 x 26 cells (row = first letter, column =
 * second). Loading checks the picture's size and defers decoding to the
 * first flag drawn, so start-up stays fast. */
int recomp_emoji_flags_load(const char* path);
int recomp_emoji_flags_available(void);
int recomp_emoji_flags_has(char letter1, char letter2);
/* 1 and the two capital letters when the text is exactly one regional-indicator pair. */
int recomp_emoji_flags_code(const char* text, size_t length, char* out1, char* out2);
int recomp_emoji_flags_render(char letter1, char letter2, int px, RecompEmojiImage* out);

#ifdef __cplusplus
}
#endif

#endif
