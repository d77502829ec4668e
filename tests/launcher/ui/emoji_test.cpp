// Colour emoji: the sequence scanner, rendering through the colour font,
// flags from a sheet, and the display and plain forms of text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/ui/recomp_emoji.h"
#include "launcher/ui/recomp_emoji_backend.h"
#include "launcher/ui/recomp_emoji_sprites.h"
#include "test_support.h"

namespace {

// Debian's colour emoji font, the one the build bundles beside the launcher.
class EmojiFont : public ::testing::Environment {
 public:
  void SetUp() override { recomp_emoji_freetype_use_font(LNG_TEST_COLOR_EMOJI_FONT); }
};
const auto* const kEmojiFont = ::testing::AddGlobalTestEnvironment(new EmojiFont);

struct ScanCase {
  const char* what;
  std::string text;
  bool found;
  size_t pos, len;
};

TEST(EmojiScan, Sequences) {
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // 👨‍👩‍👧
  const std::string thumbs_tone = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";                                       // 👍🏽
  const std::string flag_fr = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";                                           // 🇫🇷
  const std::string scotland = "\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xB3\xF3\xA0\x81\xA3"
                               "\xF3\xA0\x81\xB4\xF3\xA0\x81\xBF";  // 🏴 + tags gbsct + cancel
  const ScanCase cases[] = {
      {"keycap with FE0F", "1\xEF\xB8\x8F\xE2\x83\xA3", true, 0, 7},
      {"keycap without FE0F", "#\xE2\x83\xA3", true, 0, 4},
      {"plain digit", "1", false, 0, 0},
      {"copyright alone", "\xC2\xA9", false, 0, 0},
      {"copyright with FE0F", "x\xC2\xA9\xEF\xB8\x8F", true, 1, 5},
      {"family joined by ZWJ", "hi " + family + "!", true, 3, family.size()},
      {"skin tone", thumbs_tone, true, 0, 8},
      {"flag pair", "a" + flag_fr, true, 1, 8},
      {"single regional indicator", "\xF0\x9F\x87\xAB", true, 0, 4},
      {"tag sequence", scotland, true, 0, scotland.size()},
      {"ZWJ at the end stays out", "\xF0\x9F\x98\x80\xE2\x80\x8D", true, 0, 4},
      {"umbrella (BMP emoji)", "\xE2\x98\x94", true, 0, 3},
      {"invalid bytes skipped", "\xFF\xC3" "a\xF0\x9F\x98\x80", true, 3, 4},
      {"cut sequence at the end", "\xF0\x9F\x98", false, 0, 0},
      // Text-presentation modifier bases with a tone and no FE0F: ✌🏽 ☝🏾 ✍🏻 ⛹🏽‍♀️.
      {"victory hand with a tone", "a\xE2\x9C\x8C\xF0\x9F\x8F\xBD", true, 1, 7},
      {"index up with a tone", "\xE2\x98\x9D\xF0\x9F\x8F\xBE!", true, 0, 7},
      {"writing hand with a tone", "\xE2\x9C\x8D\xF0\x9F\x8F\xBB", true, 0, 7},
      {"ball player with a tone, joined", "\xE2\x9B\xB9\xF0\x9F\x8F\xBD\xE2\x80\x8D\xE2\x99\x80\xEF\xB8\x8F",
       true, 0, 16},
      {"victory hand alone stays text", "\xE2\x9C\x8C", false, 0, 0},
      {"heart with a tone is no sequence", "\xE2\x9D\xA4\xF0\x9F\x8F\xBD", true, 3, 4},
  };
  for (const ScanCase& c : cases) {
    size_t pos = 99, len = 99;
    int found = recomp_emoji_scan(c.text.data(), c.text.size(), 0, &pos, &len);
    EXPECT_EQ(found, c.found ? 1 : 0) << c.what;
    if (c.found && found) {
      EXPECT_EQ(pos, c.pos) << c.what;
      EXPECT_EQ(len, c.len) << c.what;
    }
  }
}

// The pixel that is most opaque and most coloured, as a rough colour probe.
struct Stats {
  int opaque = 0;
  int coloured = 0;  // opaque pixels far from grey
};

Stats stats(const RecompEmojiImage& im) {
  Stats s;
  for (int i = 0; i < im.width * im.height; ++i) {
    const uint8_t* p = im.pixels + i * 4;
    if (p[3] < 200) continue;
    ++s.opaque;
    int mx = std::max({p[0], p[1], p[2]}), mn = std::min({p[0], p[1], p[2]});
    if (mx - mn > 60) ++s.coloured;
  }
  return s;
}

TEST(EmojiRender, ColourGlyphsFromTheFont) {
  if (!recomp_emoji_backend_available()) FAIL() << "the colour emoji font did not load: " << LNG_TEST_COLOR_EMOJI_FONT;
  EXPECT_STREQ(recomp_emoji_backend_name(), "freetype");
  const std::string grin = "\xF0\x9F\x98\x80";
  RecompEmojiImage im{};
  ASSERT_EQ(recomp_emoji_render(grin.data(), grin.size(), 32, &im), 1);
  EXPECT_GE(im.height, 28);
  EXPECT_LE(im.height, 36);
  Stats s = stats(im);
  EXPECT_GT(s.opaque, im.width * im.height / 3);  // a filled face
  EXPECT_GT(s.coloured, s.opaque / 2);            // yellow, not grey
  // The yellow face: red and green high, blue low in the middle.
  const uint8_t* mid = im.pixels + ((im.height / 2) * im.width + im.width / 4) * 4;
  EXPECT_GT(mid[0], 180);
  EXPECT_GT(mid[1], 120);
  EXPECT_LT(mid[2], 100);
  recomp_emoji_free(&im);
  EXPECT_EQ(im.pixels, nullptr);
  // A family is shaped into one glyph, as wide as one emoji, not three.
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  ASSERT_EQ(recomp_emoji_render(family.data(), family.size(), 32, &im), 1);
  EXPECT_LE(im.width, 48);
  recomp_emoji_free(&im);
  // A hand with a skin tone and no FE0F is one coloured glyph, not a
  // monochrome hand beside a brown square.
  const std::string victory = "\xE2\x9C\x8C\xF0\x9F\x8F\xBD";
  ASSERT_EQ(recomp_emoji_render(victory.data(), victory.size(), 32, &im), 1);
  EXPECT_LE(im.width, 48);
  EXPECT_GT(stats(im).coloured, 20);
  recomp_emoji_free(&im);
  // A flag through the font when no sheet has it: red, white and blue.
  const std::string fr = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
  ASSERT_EQ(recomp_emoji_render(fr.data(), fr.size(), 32, &im), 1);
  Stats f = stats(im);
  EXPECT_GT(f.coloured, 20);
  recomp_emoji_free(&im);
  EXPECT_EQ(recomp_emoji_render(grin.data(), grin.size(), 0, &im), 0);
  EXPECT_EQ(recomp_emoji_render("", 0, 16, &im), 0);
}

// A 2600 x 1950 sheet: 100 x 75 cells; FR drawn half red, half blue.
TEST(EmojiFlags, SheetCellsAndScaling) {
  lngtest::ScratchDir dir{"lng-flags"};
  // Written as a TGA through a tiny writer: the loader decodes PNG, JPEG and TGA.
  const int w = 2600, h = 1950, cw = 100, ch = 75;
  std::string tga(18, '\0');
  tga[2] = 2;
  tga[12] = char(w & 0xFF);
  tga[13] = char(w >> 8);
  tga[14] = char(h & 0xFF);
  tga[15] = char(h >> 8);
  tga[16] = 32;
  tga[17] = 0x28;  // top-left origin, 8 alpha bits
  std::string px(size_t(w) * h * 4, '\0');
  const int row = 'F' - 'A', col = 'R' - 'A';
  for (int y = row * ch; y < (row + 1) * ch; ++y) {
    for (int x = col * cw; x < (col + 1) * cw; ++x) {
      char* p = &px[(size_t(y) * w + x) * 4];  // BGRA
      bool left = x < col * cw + cw / 2;
      p[0] = left ? 0 : char(255);
      p[2] = left ? char(255) : 0;
      p[3] = char(255);
    }
  }
  std::string path = (dir / "flags.tga").string();
  lngtest::write_file(path, tga + px);
  ASSERT_EQ(recomp_emoji_flags_load(path.c_str()), 1);
  EXPECT_EQ(recomp_emoji_flags_has('f', 'R'), 1);
  EXPECT_EQ(recomp_emoji_flags_has('D', 'E'), 0);
  char a = 0, b = 0;
  EXPECT_EQ(recomp_emoji_flags_code("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 8, &a, &b), 1);
  EXPECT_EQ(a, 'F');
  EXPECT_EQ(b, 'R');
  EXPECT_EQ(recomp_emoji_flags_code("\xF0\x9F\x87\xAB", 4, &a, &b), 0);
  RecompEmojiImage im{};
  ASSERT_EQ(recomp_emoji_flags_render('F', 'R', 30, &im), 1);
  EXPECT_EQ(im.height, 30);
  EXPECT_EQ(im.width, 40);
  const uint8_t* left = im.pixels + (15 * im.width + 5) * 4;
  const uint8_t* right = im.pixels + (15 * im.width + 35) * 4;
  EXPECT_EQ(left[0], 255);
  EXPECT_EQ(left[2], 0);
  EXPECT_EQ(right[2], 255);
  EXPECT_EQ(right[3], 255);
  recomp_emoji_free(&im);
  // Wrong sizes are refused.
  std::string bad = tga;
  bad[12] = 27;
  bad[13] = 0;
  bad[14] = 26;
  bad[15] = 0;
  lngtest::write_file(dir / "bad.tga", bad + std::string(27 * 26 * 4, '\xFF'));
  EXPECT_EQ(recomp_emoji_flags_load((dir / "bad.tga").string().c_str()), 0);
}

TEST(EmojiText, DisplayAndRestore) {
  if (!recomp_emoji_backend_available()) FAIL() << "the colour emoji font did not load: " << LNG_TEST_COLOR_EMOJI_FONT;
  recomp_emoji_sprites_reset();
  recomp_emoji_set_px(0);
  char out[64];
  const std::string text = "GG \xF0\x9F\x98\x80!";
  emoji_display(text.c_str(), out, sizeof out);
  EXPECT_EQ(std::string(out), text);  // before the fonts are built: unchanged
  recomp_emoji_set_px(20);
  emoji_display(text.c_str(), out, sizeof out);
  EXPECT_EQ(std::string(out), "GG \xF3\xB0\x80\x80!");  // U+F0000
  EXPECT_EQ(recomp_emoji_sprite_count(), 1);
  char plain[1024];
  emoji_restore(out, plain);
  EXPECT_EQ(std::string(plain), text);
  char tiny[5];
  emoji_display("\xF0\x9F\x98\x80" "abc", tiny, sizeof tiny);
  EXPECT_EQ(std::string(tiny), "\xF3\xB0\x80\x80");
  emoji_display("ab\xF0\x9F\x98\x80", tiny, sizeof tiny);
  EXPECT_EQ(std::string(tiny), "ab");  // a character is never cut
  recomp_emoji_set_px(0);
  recomp_emoji_sprites_reset();
}

}  // namespace

// ---- through Dear ImGui's own glyph mechanism --------------------------------

#include "headless_imgui.h"
#include "imgui_internal.h"

namespace {

class EmojiAtlas : public HeadlessImGui {};

TEST_F(EmojiAtlas, SpriteCodePointBecomesAColouredGlyph) {
  recomp_emoji_sprites_reset();
  apply_scale(theme_, 1.0f, nullptr, nullptr, nullptr, nullptr);
  ASSERT_GT(recomp_emoji_px(), 0);
  char shown[64];
  emoji_display("hi \xF0\x9F\x98\x80", shown, sizeof shown);
  ASSERT_EQ(std::string(shown), "hi \xF3\xB0\x80\x80");
  // The first sprite asks for one rebuild, which takes the sprite source in.
  ASSERT_TRUE(recomp_emoji_atlas_dirty());
  apply_scale(theme_, 1.0f, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(recomp_emoji_atlas_dirty());
  ImGui::NewFrame();
  ImGui::Begin("emoji");
  ImGui::TextUnformatted(shown);
  ImFontBaked* baked = ImGui::GetFontBaked();
  ImFontGlyph* glyph = baked->FindGlyphNoFallback(0xF0000);
  ImGui::End();
  ImGui::Render();
  ASSERT_NE(glyph, nullptr);
  EXPECT_TRUE(glyph->Colored);
  EXPECT_TRUE(glyph->Visible);
  EXPECT_GT(glyph->AdvanceX, ImGui::GetFontSize() * 0.8f);
  // The glyph's pixels in the atlas are the yellow face, not a white mask.
  ImTextureData* tex = ImGui::GetIO().Fonts->TexData;
  ASSERT_EQ(tex->Format, ImTextureFormat_RGBA32);
  const int x0 = int(glyph->U0 * tex->Width), y0 = int(glyph->V0 * tex->Height);
  const int x1 = int(glyph->U1 * tex->Width), y1 = int(glyph->V1 * tex->Height);
  int yellow = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = static_cast<const unsigned char*>(tex->GetPixelsAt(x, y));
      if (p[3] > 200 && p[0] > 180 && p[1] > 120 && p[2] < 100) ++yellow;
    }
  }
  EXPECT_GT(yellow, (x1 - x0) * (y1 - y0) / 4);
  recomp_emoji_set_px(0);
  recomp_emoji_sprites_reset();
}

}  // namespace
