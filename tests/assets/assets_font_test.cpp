// The fonts lng_assets ships: each loads in the stb_truetype that Dear ImGui renders with and
// draws its script; the Japanese subset keeps every listed kanji and is much smaller than
// Noto Sans CJK; the emoji font lost none of its source's emoji.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets_support.h"
#include "shell/saves/save_summary.h"
#include "imstb_truetype.h"

namespace {

using lng_assets_test::kAssetsDir;
using lng_assets_test::readFile;

// Keeps the file's bytes next to the stb_truetype record, because stbtt_fontinfo refers into the
// font data rather than holding its own copy.
struct Font {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool ok = false;

  // A missing or empty file leaves ok false. Face 0 is taken, which is the only face of a plain
  // TTF. ok needs both a valid offset and a successful init.
  explicit Font(const std::filesystem::path& path) : data(readFile(path)) {
    if (data.empty()) return;
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    ok = offset >= 0 && stbtt_InitFont(&info, data.data(), offset) != 0;
  }
  // Glyph index 0 is the font's missing glyph, so any other index means the font maps this code
  // point.
  bool has(int cp) const { return stbtt_FindGlyphIndex(&info, cp) != 0; }
  // True when the glyph rasterises to some ink at 32 px.
  bool draws(int cp) const {
    const int glyph = stbtt_FindGlyphIndex(&info, cp);
    if (glyph == 0) return false;
    int w = 0, h = 0;
    unsigned char* bitmap =
        stbtt_GetGlyphBitmap(&info, 0, stbtt_ScaleForPixelHeight(&info, 32), glyph, &w, &h, nullptr, nullptr);
    int ink = 0;
    // Counts pixels with more than half coverage (above 128 of 255).
    for (int i = 0; i < w * h; ++i) ink += bitmap[i] > 128;
    stbtt_FreeBitmap(bitmap, nullptr);
    // More than four such pixels is required, so a mapped but blank or nearly empty glyph counts
    // as not drawn.
    return ink > 4;
  }
};

// At least four hex digits: 0x3042 gives "U+3042" and 0x1F600 gives "U+1F600".
std::string hex(int cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", cp);
  return buf;
}

// Code points of a UTF-8 file, skipping lines that start with '#'.
std::vector<int> codePointsOf(const std::filesystem::path& path) {
  const auto bytes = readFile(path);
  std::vector<int> out;
  bool comment = false, lineStart = true;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char b = bytes[i];
    // The lead byte sets the length: below 0x80 one byte, from 0xF0 four, from 0xE0 three,
    // anything else two.
    const int len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For E3 81 82 the result is 3, then 0xC1, then 0x3042.
    int cp = len == 1 ? b : b & (0x3F >> (len - 1));
    // A sequence cut short at the end of the file stops early and yields a smaller value instead
    // of reading past the buffer.
    for (int k = 1; k < len && i + k < bytes.size(); ++k) cp = (cp << 6) | (bytes[i + k] & 0x3F);
    i += len;
    // Only a line's first character decides whether that line is a comment, and the flag lasts
    // until the next newline.
    if (lineStart) comment = cp == '#';
    lineStart = cp == '\n';
    // Line breaks are dropped, so a list with CRLF endings yields only its characters.
    if (!comment && cp != '\n' && cp != '\r') out.push_back(cp);
  }
  return out;
}

// Code points of UTF-8 text.
std::vector<int> codePoints(const std::string& text) {
  std::vector<int> out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const int len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    int cp = len == 1 ? b : b & (0x3F >> (len - 1));
    for (int k = 1; k < len && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
    i += len;
    out.push_back(cp);
  }
  return out;
}

struct FontSpec {
  const char* file;
  std::vector<int> samples;  // characters the window shows with this font
};

TEST(AssetFonts, EveryFontLoadsAndDrawsItsCharacters) {
  const FontSpec fonts[] = {
      {"fonts/LatoLatin-Regular.ttf", {'A', 'g', 0xE9, 0x20AC, 0x2026}},
      {"fonts/NotoSansSymbols2-Regular.ttf", {0x2605, 0x25B6, 0x2714, 0x1F3AE}},
      {"fonts/NotoSansJP-Subset.ttf", {'A', 0x3042, 0x30A2, 0x65E5, 0x672C, 0x8A9E, 0xFF71, 0x3001}},
      {"fonts/OpenMoji-black-glyf.ttf", {0x1F600, 0x1F331, 0x1F3AE, 0x1F680, 0x1F914, 0x2699, 0x1F4BE}},
  };
  for (const FontSpec& spec : fonts) {
    SCOPED_TRACE(spec.file);
    const Font font(kAssetsDir / spec.file);
    // An unreadable font ends the test here, since drawing from it would be meaningless.
    ASSERT_TRUE(font.ok) << "stb_truetype cannot read it";
    for (int cp : spec.samples) EXPECT_TRUE(font.draws(cp)) << hex(cp);
  }
}

TEST(AssetFonts, JapaneseSubsetKeepsEveryListedKanjiAndAllKana) {
  const Font font(kAssetsDir / "fonts/NotoSansJP-Subset.ttf");
  ASSERT_TRUE(font.ok);
  std::vector<int> wanted = codePointsOf(LNG_KANJI_LIST);
  // Guards against a wrong path or an empty list, which would make the check below pass with
  // nothing checked.
  ASSERT_GT(wanted.size(), 2000u) << "kanji list not read";
  // Hiragana, katakana, the halfwidth forms block and the first CJK punctuation marks, added on
  // top of the listed kanji.
  for (auto [lo, hi] : {std::pair{0x3041, 0x3096}, {0x30A1, 0x30FA}, {0xFF61, 0xFF9F}, {0x3001, 0x3003}})
    for (int cp = lo; cp <= hi; ++cp) wanted.push_back(cp);
  std::string missing;
  for (int cp : wanted)
    if (!font.has(cp)) missing += hex(cp) + " ";
  EXPECT_TRUE(missing.empty()) << "missing: " << missing;
}

TEST(AssetFonts, JapaneseSubsetIsTheJapaneseFaceAndFarSmallerThanItsSource) {
  const auto path = kAssetsDir / "fonts/NotoSansJP-Subset.ttf";
  const Font font(path);
  ASSERT_TRUE(font.ok);
  int len = 0;
  // Name ID 4 is the full font name, asked for in the Microsoft platform's Unicode BMP encoding,
  // in English.
  const char* utf16 = stbtt_GetFontNameString(&font.info, &len, STBTT_PLATFORM_ID_MICROSOFT,
                                              STBTT_MS_EID_UNICODE_BMP, STBTT_MS_LANG_ENGLISH, 4);
  ASSERT_NE(utf16, nullptr);
  std::string name;
  // The name is big-endian UTF-16, so the odd bytes hold the low halves. For an ASCII name they
  // spell it out.
  for (int i = 1; i < len; i += 2) name += utf16[i];
  EXPECT_NE(name.find("CJK JP"), std::string::npos) << name;

  // The subset must be under a fifth of the source file's size.
  EXPECT_LT(std::filesystem::file_size(path) * 5, std::filesystem::file_size(LNG_FONT_CJK_SOURCE));
  EXPECT_FALSE(font.has(0xAC00)) << "Hangul kept: not a Japanese subset";
  EXPECT_FALSE(font.has(0x4E02)) << "a rare ideograph kept: the kanji list was not applied";
}

TEST(AssetFonts, EmojiFontKeepsEveryEmojiItsSourceHas) {
  const Font font(kAssetsDir / "fonts/OpenMoji-black-glyf.ttf");
  const Font source(LNG_FONT_EMOJI_SOURCE);
  ASSERT_TRUE(font.ok);
  ASSERT_TRUE(source.ok);
  std::string missing;
  int kept = 0;
  for (auto [lo, hi] : {std::pair{0x1F300, 0x1F5FF}, {0x1F600, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF}})
    for (int cp = lo; cp <= hi; ++cp) {
      // Only code points the source maps are counted, so emoji the source never had are not
      // reported missing.
      if (!source.has(cp)) continue;
      if (font.has(cp)) ++kept;
      else missing += hex(cp) + " ";
    }
  EXPECT_TRUE(missing.empty()) << "missing: " << missing;
  // Kept must exceed 0x1F64F - 0x1F300 = 847, so a source font with few emoji fails even though
  // nothing is missing from it.
  EXPECT_GT(kept, 0x1F64F - 0x1F300) << "the source lacks most emoji: wrong font";
}

// Every text a save's names can hold draws in one of the window's text fonts
// (a code the fonts lack once showed as an empty box in a town's name).
TEST(AssetFonts, EverySaveCharacterHasAGlyph) {
  const Font fonts[] = {Font(kAssetsDir / "fonts/LatoLatin-Regular.ttf"),
                        Font(kAssetsDir / "fonts/NotoSansSymbols2-Regular.ttf"),
                        Font(kAssetsDir / "fonts/NotoSansJP-Subset.ttf"),
                        Font(kAssetsDir / "fonts/OpenMoji-black-glyf.ttf")};
  for (const Font& font : fonts) ASSERT_TRUE(font.ok);
  std::string missing;
  // Indexes velm::kSaveText from 1 to 223; code 0 is not checked.
  for (int code = 1; code < 224; ++code) {
    const std::string text = velm::kSaveText[code];
    for (int cp : codePoints(text)) {
      bool found = false;
      // A code point passes if any one of the four fonts maps it.
      for (const Font& font : fonts) found = found || font.has(cp);
      if (!found) missing += "0x" + std::to_string(code) + ":" + hex(cp) + " ";
    }
  }
  EXPECT_TRUE(missing.empty()) << "no glyph: " << missing;
}

}  // namespace
