// The colour-font renderer behind recomp_emoji_render: one small table per
// system, so another system's renderer slots in beside the Linux one.
#pragma once

#include <cstddef>

struct RecompEmojiImage;  // recomp_emoji.h

struct RecompEmojiBackend {
  const char* name;
  // Cheap check that rendering can work (font present and in colour).
  bool (*probe)();
  // One sequence at pixel height px; false when it cannot be drawn.
  bool (*render)(const char* text, size_t length, int px, RecompEmojiImage* out);
};

// FreeType + HarfBuzz on the bundled colour emoji font.
const RecompEmojiBackend* recomp_emoji_freetype_backend();
// Uses another font file than the bundled one (tests); before the first use.
void recomp_emoji_freetype_use_font(const char* path);

// The backend of this build (null when it has none).
const RecompEmojiBackend* recomp_emoji_platform_backend();
