// Emoji in outside text, and the flag sheet. An even first byte makes the
// rest text; an odd one makes it a flag sheet file.
//
// Text: every emoji run found lies inside the text, after the previous one,
// starting and ending on character boundaries of valid UTF-8; a scan from
// any position it passed finds the same run. The display form is valid UTF-8
// when the text was, fits its buffer, and its plain form is the text again.
// Sheet: it loads exactly when its picture has a size of 26 x 26 cells (from
// a PNG's header without decoding); a flag is drawn only from a picture that
// decodes to that size, at the height asked for and the cell's proportions.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/host/launcher_image_decode.h"
#include "launcher/ui/recomp_emoji.h"
#include "launcher/ui/recomp_emoji_backend.h"
#include "launcher/ui/recomp_emoji_sprites.h"
#include "fuzz_check.h"
#include "scratch_folder.h"

namespace {

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool valid_utf8(const unsigned char* s, size_t n) {
  for (size_t i = 0; i < n;) {
    const unsigned c = s[i];
    const int extra = c < 0x80                 ? 0
                      : c >= 0xC2 && c <= 0xDF ? 1
                      : c >= 0xE0 && c <= 0xEF ? 2
                      : c >= 0xF0 && c <= 0xF4 ? 3
                                               : -1;
    if (extra < 0 || i + extra >= n + (extra == 0)) return false;
    uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += size_t(extra) + 1;
  }
  return true;
}

bool continuation(const std::string& s, size_t at) {
  return at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80;
}

// The sheet the text checks draw flags from: one pixel a cell, every other
// cell empty (so those flags come from the font).
const std::string& fixed_sheet() {
  static const std::string path = [] {
    std::string tga(18, '\0');
    tga[2] = 2;    // true colour
    tga[12] = 26;  // width
    tga[14] = 26;  // height
    tga[16] = 32;
    tga[17] = 0x28;  // top-left origin, 8 alpha bits
    for (int cell = 0; cell < 26 * 26; ++cell) {
      const char a = (cell / 26 + cell % 26) % 2 ? '\xFF' : '\0';
      tga += std::string{'\x20', '\x40', '\xC0', a};
    }
    const std::string p = fuzz_scratch::path("flags.tga");
    fuzz_scratch::write(p, tga);
    return p;
  }();
  return path;
}

void use_fixed_sheet() { FUZZ_CHECK(recomp_emoji_flags_load(fixed_sheet().c_str()) == 1); }

void check_text(const std::string& text) {
  const size_t n = text.size();
  const bool valid = valid_utf8(reinterpret_cast<const unsigned char*>(text.data()), n);
  size_t from = 0, pos = 0, len = 0;
  while (recomp_emoji_scan(text.data(), n, from, &pos, &len)) {
    FUZZ_CHECK(pos >= from && len > 0 && pos + len <= n);
    if (valid) {
      FUZZ_CHECK(!continuation(text, pos) && !continuation(text, pos + len));
      FUZZ_CHECK(valid_utf8(reinterpret_cast<const unsigned char*>(text.data()) + pos, len));
    }
    // From the middle character boundary of the stretch skipped: the same run.
    size_t mid = from + (pos - from) / 2;
    while (valid && continuation(text, mid)) --mid;
    if (valid) {
      size_t p2 = 0, l2 = 0;
      FUZZ_CHECK(recomp_emoji_scan(text.data(), n, mid, &p2, &l2) == 1 && p2 == pos && l2 == len);
    }
    from = pos + len;
  }
  FUZZ_CHECK(recomp_emoji_scan(text.data(), n, n, &pos, &len) == 0);

  // The display and plain forms work on C strings. Each emoji run becomes
  // one 4-byte code point or stays as it is, so twice the text always fits.
  // Sprites stay from one input to the next: each sequence is drawn once
  // (until the sprite limit), as in the window, and none of the checks
  // depends on which sequences came before.
  const std::string in = text.substr(0, text.find('\0'));
  const bool whole = valid_utf8(reinterpret_cast<const unsigned char*>(in.data()), in.size());
  recomp_emoji_set_px(16);
  std::vector<char> shown(2 * in.size() + 2, '\x7F');
  emoji_display(in.c_str(), shown.data(), shown.size());
  const std::string full = shown.data();
  FUZZ_CHECK(full.size() + 1 < shown.size());
  if (whole) FUZZ_CHECK(valid_utf8(reinterpret_cast<const unsigned char*>(full.data()), full.size()));
  // A buffer too small for it takes a prefix that ends on a character boundary.
  const size_t small = 1 + uint8_t(in.empty() ? 0 : in[0]) % (full.size() + 1);
  std::vector<char> cut(small, '\x7F');
  emoji_display(in.c_str(), cut.data(), cut.size());
  const std::string part = cut.data();
  FUZZ_CHECK(part.size() < small && full.compare(0, part.size(), part) == 0);
  if (whole) FUZZ_CHECK(!continuation(full, part.size()));
  // Text holding sprite code points of its own (U+F0000 on) reads back as
  // sprites, so it is left out of the round trip.
  char plain[1024];
  emoji_restore(full.c_str(), plain);
  if (in.size() < sizeof plain && in.find("\xF3\xB0") == std::string::npos) FUZZ_CHECK(in == plain);
  if (whole) FUZZ_CHECK(valid_utf8(reinterpret_cast<const unsigned char*>(plain), std::strlen(plain)));
  recomp_emoji_set_px(0);
}

void check_sheet(const uint8_t* data, size_t size) {
  static const std::string path = fuzz_scratch::path("sheet");
  fuzz_scratch::write(path, data, size);
  const bool loaded = recomp_emoji_flags_load(path.c_str()) == 1;

  auto be32 = [&](size_t at) {
    return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
  };
  auto cells_fit = [](long w, long h) { return w >= 26 && h >= 26 && w % 26 == 0 && h % 26 == 0; };
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const bool png_header = size >= 24 && std::memcmp(data, kPng, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0 &&
                          be32(16) <= 65536 && be32(20) <= 65536;
  int w = -1, h = -1;
  unsigned char* pixels = launcher_image_decode(data, size, &w, &h);
  const bool decoded = pixels != nullptr;
  std::free(pixels);
  long sheet_w = decoded ? w : -1, sheet_h = decoded ? h : -1;
  if (png_header) {
    sheet_w = long(be32(16));
    sheet_h = long(be32(20));
  }
  FUZZ_CHECK(loaded == cells_fit(sheet_w, sheet_h));
  if (loaded) {
    FUZZ_CHECK(recomp_emoji_flags_available() == 1);
    const bool decodes = decoded && w == sheet_w && h == sheet_h;
    static const char kPairs[][2] = {{'A', 'A'}, {'U', 'S'}, {'z', 'z'}, {'F', 'r'}};
    for (const auto& pair : kPairs) {
      const bool has = recomp_emoji_flags_has(pair[0], pair[1]) == 1;
      FUZZ_CHECK(!has || decodes);
      for (int px : {1, 13, 64}) {
        RecompEmojiImage image{};
        const bool drawn = recomp_emoji_flags_render(pair[0], pair[1], px, &image) == 1;
        FUZZ_CHECK(drawn == has);
        if (!drawn) continue;
        const double cw = double(sheet_w / 26), ch = double(sheet_h / 26);
        FUZZ_CHECK(image.height == px && image.width == std::max(1L, std::lround(cw * px / ch)) && image.pixels);
        volatile unsigned sum = 0;
        for (size_t i = 0; i < size_t(image.width) * image.height * 4; ++i) sum = sum + image.pixels[i];
        recomp_emoji_free(&image);
      }
    }
    FUZZ_CHECK(recomp_emoji_flags_available() == (decodes ? 1 : 0));
  }
  use_fixed_sheet();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
#ifdef LNG_FUZZ_COLOR_EMOJI_FONT
    recomp_emoji_freetype_use_font(LNG_FUZZ_COLOR_EMOJI_FONT);
#endif
    use_fixed_sheet();
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    check_text(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  } else {
    check_sheet(data + 1, size - 1);
  }
  return 0;
}
