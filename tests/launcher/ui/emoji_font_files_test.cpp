// The colour-emoji font as a file: only a regular colour font is taken, and
// nothing at its path can stop the window (a FIFO would block an open that
// waits for a writer). The backend looks at the font once per process, so
// each case runs in a process of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "launcher/ui/recomp_emoji.h"
#include "launcher/ui/recomp_emoji_backend.h"
#include "test_support.h"

namespace {

struct FontCase {
  const char* what;
  std::function<void(const std::filesystem::path&)> make;
};

// 😀 drawn at 32 px; 0 when the backend refuses.
int render_grin() {
  const std::string grin = "\xF0\x9F\x98\x80";
  RecompEmojiImage im{};
  const int drawn = recomp_emoji_render(grin.data(), grin.size(), 32, &im);
  recomp_emoji_free(&im);
  return drawn;
}

TEST(EmojiFontFile, OnlyARegularColourFontIsTaken) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string font = lngtest::read_file(LNG_TEST_COLOR_EMOJI_FONT);
  ASSERT_GT(font.size(), 1u << 20);
  const FontCase cases[] = {
      {"nothing there", [](const std::filesystem::path&) {}},
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p); }},
      {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"an empty file", [](const std::filesystem::path& p) { lngtest::write_file(p, ""); }},
      {"not a font", [](const std::filesystem::path& p) { lngtest::write_file(p, std::string(4096, 'x')); }},
      {"the font cut short", [&](const std::filesystem::path& p) { lngtest::write_file(p, font.substr(0, 65536)); }},
  };
  for (const FontCase& c : cases) {
    lngtest::ScratchDir dir{"emoji-font"};
    const std::filesystem::path path = dir / "NotoColorEmoji.ttf";
    c.make(path);
    EXPECT_EXIT(
        {
          recomp_emoji_freetype_use_font(path.string().c_str());
          const bool refused = recomp_emoji_backend_available() == 0 && render_grin() == 0 &&
                               std::string(recomp_emoji_backend_name()) == "none";
          std::exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.what;
  }
  // The same font, whole, is taken and draws.
  lngtest::ScratchDir dir{"emoji-font"};
  lngtest::write_file(dir / "NotoColorEmoji.ttf", font);
  EXPECT_EXIT(
      {
        recomp_emoji_freetype_use_font((dir / "NotoColorEmoji.ttf").string().c_str());
        std::exit(recomp_emoji_backend_available() == 1 && render_grin() == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
