// Picture decoding to RGBA and the colour-key rule; no GL needed.
#include "launcher/host/launcher_gl.h"
#include "launcher/host/launcher_image_decode.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// The test's own writer, used only to make sample files.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

using Pixels = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Owns a decoded buffer so failing assertions do not leak it.
struct Decoded {
  unsigned char* data = nullptr;
  int w = -7, h = -7;  // untouched on failure
  explicit Decoded(const std::string& path) { data = launcher_image_load_rgba(path.c_str(), &w, &h); }
  ~Decoded() { launcher_image_free(data); }
  Decoded(const Decoded&) = delete;
  Decoded& operator=(const Decoded&) = delete;
  Pixels pixels() const { return data ? Pixels(data, data + size_t(w) * size_t(h) * 4) : Pixels(); }
  const unsigned char* at(int x, int y) const { return data + (size_t(y) * size_t(w) + size_t(x)) * 4; }
};

// An uncompressed TGA; rows given top to bottom, stored in the file's own order.
std::string tga(int w, int h, int bits, bool top_down, const Pixels& top_to_bottom) {
  const int bpp = bits / 8;
  std::string f(18, '\0');
  f[2] = char(bits == 8 ? 3 : 2);  // grey or true colour
  f[12] = char(w & 0xFF);
  f[13] = char(w >> 8);
  f[14] = char(h & 0xFF);
  f[15] = char(h >> 8);
  f[16] = char(bits);
  f[17] = char((top_down ? 0x20 : 0) | (bits == 32 ? 8 : 0));
  for (int r = 0; r < h; ++r) {
    int src = top_down ? r : h - 1 - r;
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &top_to_bottom[(size_t(src) * size_t(w) + size_t(x)) * size_t(bpp)];
      if (bpp == 1) {
        f += char(p[0]);
      } else {
        f += char(p[2]);  // stored as BGR(A)
        f += char(p[1]);
        f += char(p[0]);
        if (bpp == 4) f += char(p[3]);
      }
    }
  }
  return f;
}

class ImageFiles : public ::testing::Test {
 protected:
  lngtest::ScratchDir dir{"lng-image"};
  std::string path(const std::string& name) { return (dir / name).string(); }
};

TEST_F(ImageFiles, PngKeepsEveryChannelAndRowOrder) {
  const Pixels rgba = {255, 0,   0,   255, 0,  255, 0,   128, 0,   0,   255, 0,
                       10,  20,  30,  40,  50, 60,  70,  80,  90,  100, 110, 255};
  ASSERT_TRUE(stbi_write_png(path("a.png").c_str(), 3, 2, 4, rgba.data(), 3 * 4));
  Decoded d(path("a.png"));
  ASSERT_NE(d.data, nullptr);
  EXPECT_EQ(d.w, 3);
  EXPECT_EQ(d.h, 2);
  EXPECT_EQ(d.pixels(), rgba);
}

TEST_F(ImageFiles, PicturesWithoutAlphaComeOutOpaque) {
  const Pixels rgb = {1, 2, 3, 4, 5, 6};
  const Pixels grey_alpha = {7, 8, 9, 10};
  ASSERT_TRUE(stbi_write_png(path("rgb.png").c_str(), 1, 2, 3, rgb.data(), 3));
  ASSERT_TRUE(stbi_write_png(path("ga.png").c_str(), 2, 1, 2, grey_alpha.data(), 4));
  Decoded a(path("rgb.png"));
  ASSERT_NE(a.data, nullptr);
  EXPECT_EQ(a.pixels(), (Pixels{1, 2, 3, 255, 4, 5, 6, 255}));
  Decoded b(path("ga.png"));
  ASSERT_NE(b.data, nullptr);
  EXPECT_EQ(b.pixels(), (Pixels{7, 7, 7, 8, 9, 9, 9, 10}));
}

TEST_F(ImageFiles, TgaOfEachDepthDecodesTopRowFirst) {
  // 2 x 2, rows top to bottom, per depth.
  const struct {
    int bits;
    bool top_down;
    Pixels source;
    Pixels want;
  } cases[] = {
      {8, false, {10, 20, 30, 40}, {10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255, 40, 40, 40, 255}},
      {24, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
      {32, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {32, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bits << "-bit " << (c.top_down ? "top-down" : "bottom-up"));
    lngtest::write_file(dir / "p.tga", tga(2, 2, c.bits, c.top_down, c.source));
    Decoded d(path("p.tga"));
    ASSERT_NE(d.data, nullptr);
    EXPECT_EQ(d.w, 2);
    EXPECT_EQ(d.h, 2);
    EXPECT_EQ(d.pixels(), c.want);
  }
}

TEST_F(ImageFiles, JpegDecodesToOpaqueRgba) {
  // 16 x 32: red upper half, blue lower half (whole 8x8 blocks, so little bleeding).
  Pixels rgb;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) {
      rgb.push_back(y < 16 ? 230 : 20);
      rgb.push_back(20);
      rgb.push_back(y < 16 ? 20 : 230);
    }
  ASSERT_TRUE(stbi_write_jpg(path("p.jpg").c_str(), 16, 32, 3, rgb.data(), 100));
  Decoded d(path("p.jpg"));
  ASSERT_NE(d.data, nullptr);
  EXPECT_EQ(d.w, 16);
  EXPECT_EQ(d.h, 32);
  const unsigned char* top = d.at(8, 4);
  const unsigned char* bottom = d.at(8, 28);
  EXPECT_NEAR(top[0], 230, 12);
  EXPECT_NEAR(top[2], 20, 12);
  EXPECT_NEAR(bottom[0], 20, 12);
  EXPECT_NEAR(bottom[2], 230, 12);
  for (int i = 0; i < 16 * 32; ++i) ASSERT_EQ(d.data[i * 4 + 3], 255) << "pixel " << i;
}

TEST_F(ImageFiles, FormatIsRecognisedByContentNotName) {
  const Pixels rgba = {9, 8, 7, 6};
  ASSERT_TRUE(stbi_write_png(path("really_png.tga").c_str(), 1, 1, 4, rgba.data(), 4));
  Decoded d(path("really_png.tga"));
  ASSERT_NE(d.data, nullptr);
  EXPECT_EQ(d.pixels(), rgba);
}

TEST_F(ImageFiles, UnreadablePicturesGiveNullAndLeaveTheSizeAlone) {
  const Pixels rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ASSERT_TRUE(stbi_write_bmp(path("p.bmp").c_str(), 2, 2, 3, rgb.data()));
  ASSERT_TRUE(stbi_write_png(path("full.png").c_str(), 2, 2, 3, rgb.data(), 6));
  std::string png = lngtest::read_file(dir / "full.png");
  lngtest::write_file(dir / "cut.png", png.substr(0, png.size() / 2));
  lngtest::write_file(dir / "garbage.png", "this is not a picture at all");
  lngtest::write_file(dir / "empty.png", "");
  fs::create_directories(dir / "folder.png");

  const std::string cases[] = {"",
                               path("missing.png"),
                               path("p.bmp"),  // a format the decoder is built without
                               path("cut.png"),
                               path("garbage.png"),
                               path("empty.png"),
                               path("folder.png")};
  for (const std::string& p : cases) {
    SCOPED_TRACE(p);
    Decoded d(p);
    EXPECT_EQ(d.data, nullptr);
    EXPECT_EQ(d.w, -7);
    EXPECT_EQ(d.h, -7);
  }
  EXPECT_EQ(launcher_image_load_rgba(nullptr, nullptr, nullptr), nullptr);
  launcher_image_free(nullptr);
}

TEST_F(ImageFiles, SizeOutputsAreOptional) {
  const Pixels rgba = {1, 2, 3, 4};
  ASSERT_TRUE(stbi_write_png(path("a.png").c_str(), 1, 1, 4, rgba.data(), 4));
  unsigned char* p = launcher_image_load_rgba(path("a.png").c_str(), nullptr, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Pixels(p, p + 4), rgba);
  launcher_image_free(p);
}

// ---- Colour key ---------------------------------------------------------------------

// Run-length packets and colour maps, as other writers store TGA.
TEST_F(ImageFiles, RleAndColourMappedTgaDecode) {
  // 3x1 true colour RLE, top-down: a run of two red, then one raw blue.
  std::string rle(18, '\0');
  rle[2] = 10, rle[12] = 3, rle[14] = 1, rle[16] = 24, rle[17] = 0x20;
  rle += std::string("\x81\x00\x00\xff", 4) + std::string("\x00\xff\x00\x00", 4);
  lngtest::write_file(dir / "rle.tga", rle);
  Decoded a(path("rle.tga"));
  ASSERT_NE(a.data, nullptr);
  EXPECT_EQ(a.pixels(), (Pixels{255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255}));

  // 2x1 colour mapped: a map of two 24-bit entries starting at index 5.
  std::string mapped(18, '\0');
  mapped[1] = 1, mapped[2] = 1, mapped[3] = 5, mapped[5] = 2, mapped[7] = 24;
  mapped[12] = 2, mapped[14] = 1, mapped[16] = 8, mapped[17] = 0x20;
  mapped += std::string("\x10\x20\x30\x40\x50\x60", 6) + "\x06\x05";
  lngtest::write_file(dir / "mapped.tga", mapped);
  Decoded b(path("mapped.tga"));
  ASSERT_NE(b.data, nullptr);
  EXPECT_EQ(b.pixels(), (Pixels{0x60, 0x50, 0x40, 255, 0x30, 0x20, 0x10, 255}));

  mapped[mapped.size() - 1] = 7;  // outside the map
  lngtest::write_file(dir / "badindex.tga", mapped);
  EXPECT_EQ(Decoded(path("badindex.tga")).data, nullptr);
}

// A TGA reads no further than its pixels, so padding shows where the file
// size cap lies: a file of exactly the cap is read whole, one byte more is refused.
TEST_F(ImageFiles, FilesUpToTheSizeCapAreReadAndLargerOnesRefused) {
  const std::string one_pixel = tga(1, 1, 32, false, Pixels{1, 2, 3, 4});
  const std::pair<size_t, bool> cases[] = {{LAUNCHER_IMAGE_MAX_FILE, true}, {LAUNCHER_IMAGE_MAX_FILE + 1, false}};
  for (const auto& [size, accepted] : cases) {
    SCOPED_TRACE(size);
    std::string bytes = one_pixel;
    bytes.resize(size, '\0');
    lngtest::write_file(dir / "padded.tga", bytes);
    Decoded d(path("padded.tga"));
    EXPECT_EQ(d.data != nullptr, accepted);
    if (accepted) {
      EXPECT_EQ(d.pixels(), (Pixels{1, 2, 3, 4}));
    }
  }
}

// A few bytes can claim any size: such pictures are refused before anything
// is allocated for them, and data that runs out is never read past.
TEST_F(ImageFiles, HostilePicturesAreRefused) {
  std::string huge_tga(18, '\0');
  huge_tga[2] = 2, huge_tga[12] = char(0xFF), huge_tga[13] = char(0xFF), huge_tga[14] = char(0xFF),
  huge_tga[15] = char(0xFF), huge_tga[16] = 32;
  std::string short_tga = tga(4, 4, 32, false, Pixels(64, 7));
  short_tga.resize(short_tga.size() - 1);
  std::string rle_tga(18, '\0');
  rle_tga[2] = 10, rle_tga[12] = 4, rle_tga[14] = 4, rle_tga[16] = 24;
  rle_tga += "\xff\x01\x02";  // a run whose colour is cut short
  // A JPEG whose frame header claims 65500 x 65500.
  std::string huge_jpeg = std::string("\xff\xd8\xff\xc0\x00\x11\x08\xff\xdc\xff\xdc\x03", 12) +
                          std::string("\x01\x22\x00\x02\x11\x01\x03\x11\x01", 9) + "\xff\xd9";
  const std::pair<const char*, std::string> cases[] = {
      {"huge.tga", huge_tga}, {"short.tga", short_tga}, {"rle.tga", rle_tga}, {"huge.jpg", huge_jpeg},
      {"soi-only.jpg", std::string("\xff\xd8\xff", 3)}, {"sig-only.png", std::string("\x89PNG\r\n\x1a\n", 8)},
  };
  for (const auto& [name, bytes] : cases) {
    lngtest::write_file(dir / name, bytes);
    Decoded d(path(name));
    EXPECT_EQ(d.data, nullptr) << name;
    EXPECT_EQ(d.w, -7) << name;
  }
}

// The picture fuzz target's seeds, all real pictures of every kind read
// (PNG of each colour type, interlaced; baseline, progressive and grey JPEG;
// TGA raw, run-length and colour-mapped), decode in every build, sanitized too.
TEST(PictureSeeds, EveryFuzzSeedDecodes) {
  size_t seen = 0;
  for (const auto& entry : fs::directory_iterator(LNG_PICTURE_SEEDS)) {
    Decoded d(entry.path().string());
    EXPECT_NE(d.data, nullptr) << entry.path();
    EXPECT_GT(d.w, 0) << entry.path();
    volatile unsigned sum = 0;
    for (uint8_t v : d.pixels()) sum = sum + v;
    ++seen;
  }
  EXPECT_GT(seen, 0u);
}

TEST(ColorKey, PixelsWithinTheToleranceOfTheTopLeftColourBecomeTransparent) {
  const uint8_t key[4] = {100, 150, 200, 255};
  const struct {
    const char* name;
    uint8_t r, g, b;
    int tolerance;
    bool transparent;
  } cases[] = {
      {"exact", 100, 150, 200, 0, true},
      {"off_by_24_red_up", 124, 150, 200, 24, true},
      {"off_by_24_one_channel_less_in_others", 76, 170, 180, 24, true},
      {"off_by_24_blue_down", 100, 150, 176, 24, true},
      {"off_by_25_red", 125, 150, 200, 24, false},
      {"off_by_25_green_down", 100, 125, 200, 24, false},
      {"off_by_25_blue", 100, 150, 225, 24, false},
      {"off_by_1_tolerance_0", 101, 150, 200, 0, false},
      {"exact_negative_tolerance", 100, 150, 200, -5, true},
      {"off_by_1_negative_tolerance", 100, 151, 200, -5, false},
      {"far", 0, 0, 0, 24, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pixels px = {key[0], key[1], key[2], key[3], c.r, c.g, c.b, 77};
    launcher_image_apply_colorkey(px.data(), 2, 1, c.tolerance);
    EXPECT_EQ(px[3], 0) << "the key pixel itself always goes";
    EXPECT_EQ(px[7], c.transparent ? 0 : 77) << "other pixels keep their decoded alpha";
    EXPECT_EQ(px[4], c.r);
    EXPECT_EQ(px[5], c.g);
    EXPECT_EQ(px[6], c.b);
  }
}

TEST(ColorKey, PictureOfOnlyTheKeyColourBecomesFullyTransparent) {
  Pixels px;
  for (int i = 0; i < 5 * 3; ++i) px.insert(px.end(), {40, 50, 60, uint8_t(i * 17)});
  launcher_image_apply_colorkey(px.data(), 5, 3, 0);
  for (size_t i = 0; i < px.size(); i += 4) ASSERT_EQ(px[i + 3], 0) << "pixel " << i / 4;
}

TEST(ColorKey, KeyComesFromTheTopLeftPixelAndTheWholePictureIsScanned) {
  // 3 x 3: the key sits at (0,0); a match in the last pixel must be found too.
  Pixels px(3 * 3 * 4, 0);
  for (size_t i = 0; i < px.size(); i += 4) px[i] = 200, px[i + 3] = 255;
  px[0] = px[1] = px[2] = 9;
  px[32] = px[33] = px[34] = 9;  // bottom-right
  launcher_image_apply_colorkey(px.data(), 3, 3, 0);
  for (size_t i = 0; i < px.size(); i += 4)
    EXPECT_EQ(px[i + 3], (i == 0 || i == 32) ? 0 : 255) << "pixel " << i / 4;
}

TEST(ColorKey, EmptyPictureIsLeftAlone) {
  Pixels px = {1, 2, 3, 4};
  launcher_image_apply_colorkey(px.data(), 0, 1, 24);
  launcher_image_apply_colorkey(px.data(), 1, -1, 24);
  launcher_image_apply_colorkey(nullptr, 1, 1, 24);
  EXPECT_EQ(px, (Pixels{1, 2, 3, 4}));
}

}  // namespace
