// The flag sheet: every regional-indicator pair the colour emoji font draws
// as one flag, scaled into a 26 x 26 grid of cells (row = first letter,
// column = second); pairs without a flag stay transparent.
#include "flags.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

namespace am {

namespace {

constexpr int kCellW = 40, kCellH = 30;

std::string regional_pair(int a, int b) {
  std::string s;
  for (int letter : {a, b}) {
    unsigned cp = 0x1F1E6u + unsigned(letter);
    s += char(0xF0);
    s += char(0x80 | ((cp >> 12) & 0x3F));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  }
  return s;
}

// The single glyph HarfBuzz shapes the pair into; 0 when it is not one flag.
unsigned flag_glyph(hb_font_t* font, const std::string& text) {
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_utf8(buf, text.c_str(), int(text.size()), 0, int(text.size()));
  hb_buffer_guess_segment_properties(buf);
  hb_shape(font, buf, nullptr, 0);
  unsigned count = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
  unsigned glyph = count == 1 ? info[0].codepoint : 0;
  hb_buffer_destroy(buf);
  return glyph;
}

// The glyph's opaque box (the flag inside its square emoji cell), area-averaged
// into one cell of the sheet; colours weighted by alpha, premultiplied in.
void draw_cell(const FT_Bitmap& b, std::vector<uint8_t>& sheet, int cx, int cy) {
  int x0 = int(b.width), y0 = int(b.rows), x1 = 0, y1 = 0;
  for (int y = 0; y < int(b.rows); ++y) {
    for (int x = 0; x < int(b.width); ++x) {
      if (b.buffer[y * b.pitch + x * 4 + 3] > 8) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + 1);
        y1 = std::max(y1, y + 1);
      }
    }
  }
  if (x1 <= x0 || y1 <= y0) return;
  const int bw = x1 - x0, bh = y1 - y0;
  for (int y = 0; y < kCellH; ++y) {
    const int sy0 = y0 + y * bh / kCellH, sy1 = std::max(sy0 + 1, y0 + (y + 1) * bh / kCellH);
    for (int x = 0; x < kCellW; ++x) {
      const int sx0 = x0 + x * bw / kCellW, sx1 = std::max(sx0 + 1, x0 + (x + 1) * bw / kCellW);
      double acc[4] = {0, 0, 0, 0};
      for (int sy = sy0; sy < sy1; ++sy) {
        for (int sx = sx0; sx < sx1; ++sx) {
          const unsigned char* p = b.buffer + sy * b.pitch + sx * 4;  // BGRA, premultiplied
          acc[0] += p[2];
          acc[1] += p[1];
          acc[2] += p[0];
          acc[3] += p[3];
        }
      }
      const double n = double((sy1 - sy0) * (sx1 - sx0));
      const double a = acc[3] / n;
      uint8_t* d = &sheet[(size_t(cy + y) * 26 * kCellW + cx + x) * 4];
      for (int k = 0; k < 3; ++k) d[k] = a > 0 ? uint8_t(std::min(255.0, acc[k] / n * 255.0 / a + 0.5)) : 0;
      d[3] = uint8_t(a + 0.5);
    }
  }
}

}  // namespace

bool writeFlagSheet(const std::string& font_path, const std::string& png_path, int* flags) {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return false;
  if (FT_New_Face(lib, font_path.c_str(), 0, &face) != 0 || !FT_HAS_COLOR(face) || face->num_fixed_sizes < 1 ||
      FT_Select_Size(face, 0) != 0) {
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return false;
  }
  hb_font_t* font = hb_ft_font_create_referenced(face);
  std::vector<uint8_t> sheet(size_t(26 * kCellW) * 26 * kCellH * 4, 0);
  *flags = 0;
  // Pairs without a country share the font's one "unknown flag" glyph; a real
  // flag serves at most a few codes (a territory under its country's flag).
  unsigned glyphs[26][26];
  std::map<unsigned, int> uses;
  for (int a = 0; a < 26; ++a) {
    for (int b = 0; b < 26; ++b) ++uses[glyphs[a][b] = flag_glyph(font, regional_pair(a, b))];
  }
  for (int a = 0; a < 26; ++a) {
    for (int b = 0; b < 26; ++b) {
      unsigned glyph = glyphs[a][b];
      if (glyph == 0 || uses[glyph] > 8 || FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0) continue;
      if (face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) continue;
      draw_cell(face->glyph->bitmap, sheet, b * kCellW, a * kCellH);
      ++*flags;
    }
  }
  hb_font_destroy(font);
  FT_Done_FreeType(lib);  // also releases the face
  return *flags > 0 && stbi_write_png(png_path.c_str(), 26 * kCellW, 26 * kCellH, 4, sheet.data(), 26 * kCellW * 4) != 0;
}

}  // namespace am
