// Country flags from the flag sheet: 26 x 26 cells, row = first letter,
// column = second. Loading reads only the picture's size; the pixels are
// decoded the first time a flag is asked for.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/host/launcher_gl.h"
#include "launcher/ui/recomp_emoji.h"
#include "platform/platform.h"

namespace {

// Load fills path and size; rgba and present are filled only by decode, which runs lazily on the
// first flag query. failed stays set once a decode goes wrong, so no later call retries it.
struct Sheet {
  std::string path;
  int w = 0, h = 0;
  bool decoded = false;
  bool failed = false;
  std::vector<uint8_t> rgba;
  bool present[26 * 26] = {};
};
Sheet s_sheet;
// Set only by a successful load. A failed load leaves both this flag and the previous sheet as
// they were.
bool s_loaded = false;

// Each side must split into 26 whole cells of at least one pixel. For example, 1664 x 1248 gives
// 64 x 48 cells, while a width of 1000 fails because 1000 % 26 = 12.
bool sheet_size_ok(int w, int h) { return w > 25 && h > 25 && w % 26 == 0 && h % 26 == 0; }

// Width and height from a PNG's header; false for anything else.
bool png_size(const std::string& path, int* w, int* h) {
  std::vector<uint8_t> bytes;
  // Only the first 24 bytes are read, enough for the signature, the first chunk's type and the
  // big-endian width and height at offsets 16 and 20.
  if (!platform_read_file_range(path, 0, 24, &bytes).ok() || bytes.size() != 24) return false;
  const uint8_t* head = bytes.data();
  static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(head, kSig, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  auto be = [&](int at) { return (uint32_t(head[at]) << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
  uint32_t pw = be(16), ph = be(20);
  // The cap keeps both values positive after the cast to int.
  if (pw > 65536 || ph > 65536) return false;
  *w = int(pw);
  *h = int(ph);
  return true;
}

// The decoded size is compared with the size recorded at load. A file whose size has changed since
// then fails, rather than being indexed with the wrong cell sizes.
bool decode() {
  if (s_sheet.decoded) return true;
  if (s_sheet.failed || s_sheet.path.empty()) return false;
  int w = 0, h = 0;
  unsigned char* px = launcher_image_load_rgba(s_sheet.path.c_str(), &w, &h);
  if (!px || w != s_sheet.w || h != s_sheet.h) {
    launcher_image_free(px);
    s_sheet.failed = true;
    return false;
  }
  s_sheet.rgba.assign(px, px + size_t(w) * h * 4);
  launcher_image_free(px);
  const int cw = w / 26, ch = h / 26;
  // A cell counts as present when any of its pixels has non-zero alpha; the inner loops stop at
  // the first such pixel.
  for (int cell = 0; cell < 26 * 26; ++cell) {
    const int x0 = (cell % 26) * cw, y0 = (cell / 26) * ch;
    bool any = false;
    for (int y = y0; y < y0 + ch && !any; ++y) {
      for (int x = x0; x < x0 + cw && !any; ++x) any = s_sheet.rgba[(size_t(y) * w + x) * 4 + 3] != 0;
    }
    s_sheet.present[cell] = any;
  }
  s_sheet.decoded = true;
  return true;
}

int letter_index(char c) {
  // Either case addresses the same cell, so 'g','b' and 'G','B' both give row 6, column 1.
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  return -1;
}

}  // namespace

extern "C" {

int recomp_emoji_flags_load(const char* path) {
  if (!path || !*path) return 0;
  int w = 0, h = 0;
  try {
    std::string p = path;
    if (!png_size(p, &w, &h)) {
      // Not a PNG: decode it now to learn its size.
      unsigned char* px = launcher_image_load_rgba(path, &w, &h);
      if (!px) return 0;
      launcher_image_free(px);
    }
    if (!sheet_size_ok(w, h)) return 0;
    // The old sheet is replaced only after every check has passed.
    s_sheet = Sheet();
    s_sheet.path = p;
    s_sheet.w = w;
    s_sheet.h = h;
  } catch (...) {
    return 0;
  }
  s_loaded = true;
  return 1;
}

// This is already 1 before any decode; it drops to 0 only after a decode attempt has failed.
int recomp_emoji_flags_available(void) { return s_loaded && !s_sheet.failed ? 1 : 0; }

int recomp_emoji_flags_has(char letter1, char letter2) {
  int a = letter_index(letter1), b = letter_index(letter2);
  if (a < 0 || b < 0 || !s_loaded) return 0;
  try {
    // The first query triggers the full decode.
    return decode() && s_sheet.present[a * 26 + b] ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int recomp_emoji_flags_code(const char* text, size_t length, char* out1, char* out2) {
  // A regional-indicator pair is exactly two 4-byte UTF-8 characters, so any other length cannot
  // be one.
  if (!text || length != 8) return 0;
  char letters[2];
  for (int i = 0; i < 2; ++i) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text) + i * 4;
    // U+1F1E6..U+1F1FF is F0 9F 87 A6..BF.
    if (p[0] != 0xF0 || p[1] != 0x9F || p[2] != 0x87 || p[3] < 0xA6 || p[3] > 0xBF) return 0;
    // For example, a last byte of 0xAF gives 'A' + 9 = 'J'.
    letters[i] = char('A' + (p[3] - 0xA6));
  }
  if (out1) *out1 = letters[0];
  if (out2) *out2 = letters[1];
  return 1;
}

int recomp_emoji_flags_render(char letter1, char letter2, int px, RecompEmojiImage* out) {
  // has() succeeds only after decode() has succeeded and both letters are valid, so s_sheet.rgba
  // is filled from here on.
  if (!out || px <= 0 || px > 1024 || !recomp_emoji_flags_has(letter1, letter2)) return 0;
  const int cw = s_sheet.w / 26, ch = s_sheet.h / 26;
  const int x0 = letter_index(letter2) * cw, y0 = letter_index(letter1) * ch;
  // The width keeps the cell's aspect ratio. A 64 x 48 cell at px 24 gives w = round(64 * 24 / 48)
  // = 32.
  const int h = px, w = std::max(1, int(std::lround(double(cw) * px / ch)));
  uint8_t* pixels = static_cast<uint8_t*>(std::malloc(size_t(w) * h * 4));
  if (!pixels) return 0;
  for (int y = 0; y < h; ++y) {
    const double sy0 = double(y) * ch / h, sy1 = double(y + 1) * ch / h;
    for (int x = 0; x < w; ++x) {
      const double sx0 = double(x) * cw / w, sx1 = double(x + 1) * cw / w;
      double acc[4] = {0, 0, 0, 0}, area = 0;
      // Each output pixel covers the source box [sx0, sx1) x [sy0, sy1). fx and fy are the
      // overlaps of each source pixel with that box, so partly covered edge pixels weigh less.
      for (int sy = int(sy0); sy < int(std::ceil(sy1)) && sy < ch; ++sy) {
        const double fy = std::min(sy1, sy + 1.0) - std::max(sy0, double(sy));
        for (int sx = int(sx0); sx < int(std::ceil(sx1)) && sx < cw; ++sx) {
          const double fx = std::min(sx1, sx + 1.0) - std::max(sx0, double(sx));
          const uint8_t* p = &s_sheet.rgba[(size_t(y0 + sy) * s_sheet.w + x0 + sx) * 4];
          // Colour is weighted by alpha, so transparent pixels do not darken edges. Colour is then
          // acc / acc[3] (straight) and alpha is the mean alpha over the covered area.
          const double a = fx * fy * p[3];
          for (int c = 0; c < 3; ++c) acc[c] += a * p[c];
          acc[3] += a;
          area += fx * fy;
        }
      }
      uint8_t* d = pixels + (size_t(y) * w + x) * 4;
      for (int c = 0; c < 3; ++c) d[c] = acc[3] > 0 ? uint8_t(std::lround(std::min(255.0, acc[c] / acc[3]))) : 0;
      d[3] = area > 0 ? uint8_t(std::lround(std::min(255.0, acc[3] / area))) : 0;
    }
  }
  out->width = w;
  out->height = h;
  // The buffer comes from std::malloc, which recomp_emoji_free releases with std::free.
  out->pixels = pixels;
  return 1;
}

}  // extern "C"
