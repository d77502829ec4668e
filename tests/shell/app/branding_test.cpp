/*
 * Tests the code that reads a cartridge's banner and turns it into launcher branding: the title
 * and last line decoded from the UTF-16 title slot, box art made by scaling the 32-by-32 paletted
 * icon into a 256-by-256 TGA in the cache folder, the background picture, the white-to-alpha
 * filter and the environment variables published at start-up. Helpers build title slots and whole
 * ROM images byte by byte, so each expectation traces back to a known palette index or code unit.
 * The Branding fixture points the cache variable at a scratch folder and runs from a scratch
 * installation, restoring the working folder afterwards.
 */
#include "shell/app/branding.h"

#include "launcher/host/launcher_gl.h"
#include "launcher/host/launcher_image_decode.h"
#include "platform/platform.h"
#include "../saves/saves_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>

namespace {

namespace fs = std::filesystem;
using lngtest::read_file;
using lngtest::ScopedEnv;
using savetest::write_file;

// A 256-byte title slot from UTF-16 units.
std::vector<uint8_t> slot(const std::vector<uint16_t>& units) {
  // The slot is zero-filled first, so a title shorter than 128 units ends in zeros, while one of
  // exactly 128 units has no terminator at all.
  std::vector<uint8_t> s(256, 0);
  for (size_t i = 0; i < units.size() && i < 128; ++i) {
    // Each unit is stored little-endian: 0x3042 becomes the bytes 0x42, 0x30.
    s[2 * i] = static_cast<uint8_t>(units[i]);
    s[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
  }
  return s;
}

std::vector<uint16_t> ascii(const char* text) {
  std::vector<uint16_t> u;
  // A '|' stands for a line break (0x000A), so a case can write a multi-line title on one line of
  // source.
  for (const char* c = text; *c; ++c) u.push_back(static_cast<uint16_t>(*c == '|' ? 0x000A : *c));
  return u;
}

TEST(Banner, TitleAndLastLine) {
  struct Case {
    std::vector<uint16_t> units;
    const char* title;
    const char* last;
  };
  std::vector<uint16_t> full(128, 'x');  // no terminator: all 128 units
  const std::string full_text(128, 'x');
  // As the cases show, every line but the last joins into the title with ": ", the last line
  // becomes the detail, a lone line is the title with no detail, and a leading break adds no empty
  // part.
  const Case cases[] = {
      {ascii("Thimblewood|Larkmoor|Nintendo"), "Thimblewood: Larkmoor", "Nintendo"},
      {ascii("One line"), "One line", ""},
      {ascii("Two|Lines"), "Two", "Lines"},
      {ascii("A||B|C"), "A: : B", "C"},   // an empty line is still a line
      {ascii("|A|B"), "A", "B"},
      {ascii("Title|"), "Title", ""},    // an empty last line: no detail
      {{}, "", ""},
      {full, full_text.c_str(), ""},
      {{0x00E9, 0x3042, 0x20AC}, "é\u3042€", ""},
      {{0xD83D, 0xDE00, 0x0041}, "\U0001F600A", ""},  // a pair is one character
      {{0xDC00, 0x0041, 0xD800}, "\uFFFDA\uFFFD", ""},  // lone halves cannot be UTF-8
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> s = slot(c.units);
    velm::BannerTitle t = velm::banner_title_from(s.data());
    EXPECT_EQ(t.title, c.title);
    EXPECT_EQ(t.last, c.last);
  }
  // The separator is two spaces, a middle dot (U+00B7, the bytes C2 B7 in UTF-8) and two more
  // spaces; with an empty first part only the second is kept.
  EXPECT_EQ(velm::game_detail("Nintendo", "USA"), "Nintendo  \xC2\xB7  USA");
  EXPECT_EQ(velm::game_detail("", "USA"), "USA");
}

// Writes v little-endian into the four bytes from offset at; the string must already be long
// enough.
void put32(std::string& rom, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) rom[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// A ROM with a banner at `banner` holding `title` and an icon whose pixel
// (x, y) has palette index (x + y) % 16; palette entry 1 is 0x7FFF.
std::string rom_with_banner(uint32_t banner, const std::vector<uint16_t>& title, size_t size = 0) {
  // 0x840 bytes past the banner offset cover the icon at +0x20, the palette at +0x220 and the
  // 256-byte title at +0x340.
  std::string rom(size ? size : banner + 0x840, '\0');
  // Header offset 0x68 holds the banner's position.
  put32(rom, 0x68, banner);
  // When the banner would run past the end only the pointer is written, which is how the tests
  // build ROMs with a missing or cut banner.
  if (banner + 0x840 > rom.size()) return rom;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // The icon is 4 by 4 tiles of 8 by 8 pixels at 4 bits each, 32 bytes per tile and 4 bytes
      // per tile row; pixel (9, 0) is in tile 1, so it lands at banner + 0x20 + 32.
      size_t at = banner + 0x20 + static_cast<size_t>(((y / 8) * 4 + x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2);
      uint8_t index = static_cast<uint8_t>((x + y) % 16);
      // Even x goes in the low nibble and odd x in the high one, each write keeping the other half
      // of the byte.
      rom[at] = static_cast<char>(x % 2 == 0 ? (rom[at] & 0xF0) | index : (rom[at] & 0x0F) | (index << 4));
    }
  }
  for (int i = 0; i < 16; ++i) {
    // Colours have 5 bits per channel; i * 0x0421 puts i in all three fields, giving a grey, while
    // entry 1 is all ones.
    uint16_t colour = i == 1 ? 0x7FFF : static_cast<uint16_t>(i * 0x0421);
    rom[banner + 0x220 + 2 * static_cast<size_t>(i)] = static_cast<char>(colour);
    rom[banner + 0x221 + 2 * static_cast<size_t>(i)] = static_cast<char>(colour >> 8);
  }
  std::vector<uint8_t> s = slot(title);
  std::memcpy(&rom[banner + 0x340], s.data(), s.size());
  return rom;
}

class Branding : public ::testing::Test {
 protected:
  // Members are set up in declaration order, so old_cwd is taken before SetUp moves into the
  // installation folder.
  lngtest::ScratchDir dir{"branding"};
  fs::path old_cwd = fs::current_path();
  // The cache variable points at dir/cache for the fixture's lifetime, so everything the code
  // writes lands under the scratch folder.
  ScopedEnv cache{lngtest_cache_variable(), lngtest::utf8(dir / "cache")};
  void SetUp() override {
    fs::create_directories(dir / "install");
    // Relative paths in the tests, such as "rom.nds" and assets/img, resolve inside the scratch
    // installation.
    fs::current_path(dir / "install");
  }
  // The working folder belongs to the whole process, so it is put back before the next test runs.
  void TearDown() override { fs::current_path(old_cwd); }
};

TEST_F(Branding, RomsWithoutAUsableBanner) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // 0 means no banner; 0x7FFFFFF0 points far past a 0x1000-byte file; a banner at 0x1000 in a
  // 0x1100-byte file has its icon cut off; 100 bytes end before the 4-byte pointer at 0x68.
  const Case cases[] = {
      {"no banner", rom_with_banner(0, ascii("X"), 0x10000)},
      {"past the end", rom_with_banner(0x7FFFFFF0, ascii("X"), 0x1000)},
      {"cut icon", rom_with_banner(0x1000, ascii("X"), 0x1000 + 0x100)},
      {"short header", std::string(100, '\x10')},
  };
  for (const Case& c : cases) {
    write_file(c.name, c.bytes);
    EXPECT_EQ(velm::read_banner_title(c.name).title, "") << c.name;
    EXPECT_EQ(velm::make_box_art(c.name), "") << c.name;
  }
  // A missing file and a folder named like a ROM must both give an empty path rather than an
  // error.
  EXPECT_EQ(velm::make_box_art("missing.nds"), "");
  fs::create_directories("folder.nds");
  EXPECT_EQ(velm::make_box_art("folder.nds"), "");
  // None of the failures may leave a picture in the cache.
  EXPECT_FALSE(fs::exists(dir / "cache" / "Larkmoor Native" / "boxart.tga"));
}

TEST_F(Branding, TheTestRomsTitle) {
  // LNG_TEST_ROM is a macro naming a cartridge image given by the build.
  velm::BannerTitle t = velm::read_banner_title(LNG_TEST_ROM);
  EXPECT_EQ(t.title, "Thimblewood: Larkmoor");
  EXPECT_EQ(t.last, "Larkmoor Native test cartridge");
}

TEST_F(Branding, BoxArtIsTheIconEightTimesOver) {
  write_file("rom.nds", rom_with_banner(0x4000, ascii("A")));
  std::string path = velm::make_box_art("rom.nds");
  EXPECT_EQ(lngtest::path_of(path), dir / "cache" / "Larkmoor Native" / "boxart.tga");
  std::string tga = read_file(path);
  // 18 header bytes plus 256 * 256 pixels of 4 bytes: 18 + 262144 = 262162.
  ASSERT_EQ(tga.size(), 262162u);
  // A TGA header: type 2 is uncompressed true colour, bytes 12 to 15 give width and height as 256
  // little-endian (0, 1), then 32 bits per pixel, and 0x28 marks 8 alpha bits with rows stored
  // from the top.
  const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 32, 0x28};
  EXPECT_EQ(std::memcmp(tga.data(), header, 18), 0);
  auto pixel = [&](int x, int y) {  // blue, green, red, alpha
    // Each icon pixel becomes an 8 by 8 block, so box art pixel (x, y) shows icon pixel (x / 8, y
    // / 8).
    const char* p = tga.data() + 18 + (static_cast<size_t>(y) * 256 + static_cast<size_t>(x)) * 4;
    return std::vector<uint8_t>(p, p + 4);
  };
  EXPECT_EQ(pixel(0, 0), (std::vector<uint8_t>{0, 0, 0, 0}));              // index 0: transparent
  EXPECT_EQ(pixel(7, 7), (std::vector<uint8_t>{0, 0, 0, 0}));              // still icon pixel (0, 0)
  EXPECT_EQ(pixel(8, 0), (std::vector<uint8_t>{255, 255, 255, 255}));      // index 1 = 0x7FFF: white
  EXPECT_EQ(pixel(0, 15), (std::vector<uint8_t>{255, 255, 255, 255}));     // icon (0, 1)
  // Icon (9, 0), in the second tile: index 9, colour 9 * 0x0421 = 9 in each 5-bit field.
  uint8_t nine = static_cast<uint8_t>((9 << 3) | (9 >> 2));
  // Pixel (75, 4) lies in the block of icon pixel (9, 0).
  EXPECT_EQ(pixel(9 * 8 + 3, 4), (std::vector<uint8_t>{nine, nine, nine, 255}));
  // Icon (31, 31): index 62 % 16 = 14.
  uint8_t fourteen = static_cast<uint8_t>((14 << 3) | (14 >> 2));
  EXPECT_EQ(pixel(255, 255), (std::vector<uint8_t>{fourteen, fourteen, fourteen, 255}));
}

TEST_F(Branding, AnUnchangedPictureIsNotWrittenAgain) {
  write_file("a.nds", rom_with_banner(0x4000, ascii("A")));
  std::string other = rom_with_banner(0x4000, ascii("A"));
  // The low byte of entry 2 becomes 0x1F, so b.nds gives a different picture at the same cache
  // path.
  other[0x4000 + 0x220 + 2 * 2] = 0x1F;  // palette entry 2 turns red
  write_file("b.nds", other);
  std::string path = velm::make_box_art("a.nds");
  ASSERT_FALSE(path.empty());
  const std::string first = read_file(path);
  // An old time stamp shows whether the file was replaced.
  // An old time stamp shows whether the file was replaced; whole seconds, as
  // Windows' C library sets no finer stamp.
  const fs::file_time_type old_time =
      std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now() - std::chrono::hours(48));
  // stamp is called again after every write below, so each check compares against the same old
  // time.
  auto stamp = [&] { fs::last_write_time(path, old_time); };
  stamp();
  EXPECT_EQ(velm::make_box_art("a.nds"), path);
  // The same picture from the same ROM must leave the file untouched.
  EXPECT_EQ(fs::last_write_time(path), old_time) << "the same picture was written again";
  // A different picture, a damaged file and a longer file are all replaced.
  EXPECT_EQ(velm::make_box_art("b.nds"), path);
  EXPECT_NE(read_file(path), first);
  // The damaged files are one byte short, one byte long, and the right size with the wrong bytes,
  // so the existing file must be compared by content and not only by size.
  for (std::string damaged : {first.substr(0, first.size() - 1), first + "x", std::string(first.size(), 'z')}) {
    write_file(path, damaged);
    stamp();
    EXPECT_EQ(velm::make_box_art("a.nds"), path);
    EXPECT_EQ(read_file(path), first);
    EXPECT_NE(fs::last_write_time(path), old_time);
  }
}

// The window loads the pictures just made from memory: the same pixels as
// the file holds, and the newest picture once the shell has made another.
TEST_F(Branding, TheWindowTakesThePicturesJustMade) {
  write_file("a.nds", rom_with_banner(0x4000, ascii("A")));
  std::string other = rom_with_banner(0x4000, ascii("A"));
  other[0x4000 + 0x220 + 2 * 2] = 0x1F;  // palette entry 2 turns red
  write_file("b.nds", other);
  // Decodes the file's bytes from memory and also loads the same path through the window's loader;
  // both must agree in size and in all fw * fh * 4 RGBA bytes.
  auto loaded_equals_file = [](const std::string& path) {
    const std::string file = read_file(path);
    int fw = 0, fh = 0, lw = 0, lh = 0;
    unsigned char* decoded =
        launcher_image_decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &fw, &fh);
    unsigned char* loaded = launcher_image_load_rgba(path.c_str(), &lw, &lh);
    const bool same = decoded && loaded && fw == lw && fh == lh &&
                      std::memcmp(decoded, loaded, static_cast<size_t>(fw) * fh * 4) == 0;
    launcher_image_free(decoded);
    launcher_image_free(loaded);
    return same;
  };
  // Going a, b, a rewrites the one cache path three times, each time with a picture unlike the one
  // before, so a loader that kept an earlier picture for that path would fail.
  for (const char* rom : {"a.nds", "b.nds", "a.nds"}) {
    const std::string path = velm::make_box_art(rom);
    ASSERT_FALSE(path.empty()) << rom;
    EXPECT_TRUE(loaded_equals_file(path)) << rom;
  }
}

TEST_F(Branding, GeneratedFolderFallsBackToTheInstallation) {
  write_file("rom.nds", rom_with_banner(0x4000, ascii("A")));
  // Each case sets or clears some environment variables and names the folder generated_folder must
  // then give.
  for (const LngtestCacheCase& c : lngtest_cache_cases(lngtest::utf8(dir.path()))) {
    // The ScopedEnv objects sit in unique_ptrs so each is built in place, and all are undone at
    // the end of the iteration, before the next case sets its own.
    std::vector<std::unique_ptr<ScopedEnv>> env;
    for (const auto& [name, value] : c.env) {
      env.push_back(std::make_unique<ScopedEnv>(name, value ? value->c_str() : nullptr));
    }
    // Without a cache folder the pictures go beside the installation.
    const fs::path folder =
        c.folder.empty() ? dir / "install" / "generated" : lngtest::path_of(c.folder) / "Larkmoor Native";
    EXPECT_EQ(velm::generated_folder(), folder) << c.what;
    // The path handed on may be a short form of it (past ASCII).
    const std::string art = velm::make_box_art("rom.nds");
    std::error_code ec;
    // The error_code overload makes fs::equivalent give false instead of throwing when the picture
    // is missing, so the failure shows as a message.
    EXPECT_TRUE(fs::equivalent(lngtest::path_of(art), folder / "boxart.tga", ec)) << c.what << ": " << art;
  }
}

TEST(WhiteToAlpha, Pixels) {
  struct Case {
    uint8_t in[4], out[4];
  };
  const Case cases[] = {
      {{255, 255, 255, 255}, {0, 0, 0, 0}},          // white vanishes
      {{250, 247, 245, 255}, {0, 0, 0, 0}},          // d = 10 still does
      {{0, 0, 0, 255}, {0, 0, 0, 255}},              // black stays
      {{128, 128, 128, 255}, {128, 128, 128, 255}},  // d = 127: opaque, unchanged
      {{205, 205, 205, 255}, {149, 149, 149, 120}},  // d = 50: alpha 120, darker
      {{244, 255, 255, 255}, {0, 255, 255, 3}},      // d = 11: q past 255 gives 0
      {{255, 255, 255, 128}, {255, 255, 255, 128}},  // not opaque: left alone
  };
  for (const Case& c : cases) {
    uint8_t p[4];
    std::memcpy(p, c.in, 4);
    velm::white_to_alpha(p, 1);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 4), std::vector<uint8_t>(c.out, c.out + 4))
        << int(c.in[0]) << "," << int(c.in[1]) << "," << int(c.in[2]) << "," << int(c.in[3]);
  }
}

TEST_F(Branding, BackgroundFromTheInstallationsPicture) {
  // Until assets/img/background.jpg exists in the installation there is nothing to convert.
  EXPECT_EQ(velm::make_background().path, "");  // no picture yet
  fs::create_directories("assets/img");
  fs::copy_file(fs::path(LNG_ASSETS_DIR) / "img" / "background.jpg", "assets/img/background.jpg");
  velm::Background bg = velm::make_background();
  EXPECT_EQ(bg.mode, "cover");
  ASSERT_EQ(lngtest::path_of(bg.path), dir / "cache" / "Larkmoor Native" / "background.tga");
  std::string tga = read_file(bg.path);
  ASSERT_GT(tga.size(), 18u);
  // Width and height are read little-endian from header bytes 12 to 15; the file must hold exactly
  // 4 bytes per pixel after the 18-byte header.
  size_t w = static_cast<uint8_t>(tga[12]) | static_cast<uint8_t>(tga[13]) << 8;
  size_t h = static_cast<uint8_t>(tga[14]) | static_cast<uint8_t>(tga[15]) << 8;
  EXPECT_EQ(tga.size(), 18 + w * h * 4);
  EXPECT_EQ(tga[17], 0x28);
}

TEST_F(Branding, StartUpPublishesAndClearsWhatWasLeft) {
  // Values left by an earlier run are set first, so the test sees whether a failed publish clears
  // them.
  platform_env_set("VELM_LAUNCHER_GAME_TITLE", "stale");
  platform_env_set("VELM_LAUNCHER_BRAND", "/stale/boxart.tga");
  // A missing ROM gives an empty path and leaves both variables empty.
  EXPECT_EQ(velm::publish_rom_branding("missing.nds"), "");
  EXPECT_EQ(platform_env_get("VELM_LAUNCHER_GAME_TITLE"), "");
  EXPECT_EQ(platform_env_get("VELM_LAUNCHER_BRAND"), "");

  fs::copy_file(LNG_TEST_ROM, "velm.nds");
  std::string art = velm::publish_rom_branding("velm.nds");
  // The path published is the one returned.
  EXPECT_EQ(platform_env_get("VELM_LAUNCHER_BRAND"), art);
  EXPECT_TRUE(fs::exists(art));
  EXPECT_EQ(platform_env_get("VELM_LAUNCHER_GAME_TITLE"), "Thimblewood: Larkmoor");
  // The detail is the banner's last line joined to the region by game_detail.
  EXPECT_EQ(platform_env_get("VELM_LAUNCHER_GAME_DETAIL"), "Larkmoor Native test cartridge  \xC2\xB7  USA");

  write_file("one.nds", rom_with_banner(0x4000, ascii("Only")));
  velm::publish_rom_branding("one.nds");
  // A one-line title has no last line, so the detail is the region alone.
  EXPECT_EQ(platform_env_get("VELM_LAUNCHER_GAME_DETAIL"), "USA");
}

}  // namespace
