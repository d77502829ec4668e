// The pictures lng_assets draws: each decodes at its size, TGAs carry 8-bit alpha, icons are
// anti-aliased shapes on a transparent ground, and each shows what it stands for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <stb/stb_image.h>

#include "assets_support.h"

namespace {

using lng_assets_test::kAssetsDir;
using lng_assets_test::readFile;

struct PictureSpec {
  const char* file;
  int width, height;
};

// Expected pixel sizes. Every TGA is an icon with alpha; the single JPEG is the background tile.
constexpr PictureSpec kPictures[] = {
    {"img/brand_mark.tga", 256, 192},   {"img/brand_nds.tga", 256, 192},    {"img/pad_nds.tga", 640, 400},
    {"img/verdict_ok.tga", 128, 128},   {"img/verdict_warn.tga", 128, 128}, {"img/verdict_bad.tga", 128, 128},
    {"img/verdict_none.tga", 128, 128}, {"img/memcard.tga", 128, 128},      {"img/boxart.tga", 256, 256},
    {"img/background.jpg", 512, 512},
};

bool isTga(const std::string& file) { return file.ends_with(".tga"); }

// rgba always has four channels per pixel. fileChannels is the count stb reports for the file
// itself.
struct Image {
  int width = 0, height = 0, fileChannels = 0;
  std::vector<unsigned char> rgba;
  // The offset is (y * width + x) * 4, so (3, 2) in a 128-wide image is byte 1036. The size_t cast
  // keeps large images from overflowing int.
  const unsigned char* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// stb is asked for RGBA whatever the file holds. When decoding fails, rgba stays empty, which the
// tests check before reading pixels.
Image load(const std::string& file) {
  const auto bytes = readFile(kAssetsDir / file);
  Image img;
  unsigned char* px = stbi_load_from_memory(bytes.data(), int(bytes.size()), &img.width, &img.height,
                                            &img.fileChannels, 4);
  if (px) {
    img.rgba.assign(px, px + size_t(img.width) * img.height * 4);
    stbi_image_free(px);
  }
  return img;
}

// Rec. 709 weights, giving a luminance from 0 to 1.
float luminance(const unsigned char* p) { return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f; }

struct Rgb {
  double r = 0, g = 0, b = 0;
};

// Mean colour of the fully opaque pixels.
Rgb meanOpaque(const Image& img) {
  Rgb sum;
  long n = 0;
  for (size_t i = 0; i < img.rgba.size(); i += 4)
    if (img.rgba[i + 3] == 255) {
      sum.r += img.rgba[i] / 255.0;
      sum.g += img.rgba[i + 1] / 255.0;
      sum.b += img.rgba[i + 2] / 255.0;
      ++n;
    }
  // With no opaque pixel the sum stays all zero rather than being divided by zero.
  if (n > 0) sum = {sum.r / n, sum.g / n, sum.b / n};
  return sum;
}

TEST(AssetPictures, EveryPictureDecodesAtItsSize) {
  for (const PictureSpec& spec : kPictures) {
    SCOPED_TRACE(spec.file);
    ASSERT_TRUE(std::filesystem::is_regular_file(kAssetsDir / spec.file));
    const Image img = load(spec.file);
    ASSERT_FALSE(img.rgba.empty()) << stbi_failure_reason();
    EXPECT_EQ(img.width, spec.width);
    EXPECT_EQ(img.height, spec.height);
    // A TGA with alpha reports 4 channels and the JPEG reports 3.
    EXPECT_EQ(img.fileChannels, isTga(spec.file) ? 4 : 3);
  }
}

TEST(AssetPictures, TgaFilesAreTrueColourWith32BitPixelsAnd8BitAlpha) {
  for (const PictureSpec& spec : kPictures) {
    if (!isTga(spec.file)) continue;
    SCOPED_TRACE(spec.file);
    const auto bytes = readFile(kAssetsDir / spec.file);
    // A TGA header is 18 bytes long.
    ASSERT_GE(bytes.size(), 18u);
    // Image type 2 is uncompressed true colour and type 10 is its run-length-encoded form.
    EXPECT_TRUE(bytes[2] == 2 || bytes[2] == 10) << "image type " << int(bytes[2]);
    EXPECT_EQ(bytes[16], 32) << "pixel depth";
    // The low four bits of the descriptor byte count the alpha bits per pixel.
    EXPECT_EQ(bytes[17] & 0x0F, 8) << "alpha bits in the descriptor";
    // Width and height are little-endian 16-bit values at offsets 12 and 14.
    EXPECT_EQ(bytes[12] | (bytes[13] << 8), spec.width);
    EXPECT_EQ(bytes[14] | (bytes[15] << 8), spec.height);
  }
}

TEST(AssetPictures, IconsAreAntiAliasedDrawingsOnATransparentGround) {
  for (const PictureSpec& spec : kPictures) {
    if (!isTga(spec.file)) continue;
    SCOPED_TRACE(spec.file);
    const Image img = load(spec.file);
    ASSERT_FALSE(img.rgba.empty());
    const int w = img.width, h = img.height;
    // All four corners must be fully transparent, which shows the shape sits on a clear ground.
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
      EXPECT_EQ(img.at(x, y)[3], 0) << "corner " << x << "," << y;

    long clear = 0, solid = 0, edge = 0;
    double sum = 0, sumSq = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned char* p = img.at(x, y);
        if (p[3] == 0) ++clear;
        else if (p[3] == 255) {
          ++solid;
          const float l = luminance(p);
          sum += l;
          sumSq += l * l;
        } else {
          ++edge;
        }
      }
    const double total = double(w) * h;
    // At least 3% of the pixels must be clear and at least 30% fully opaque.
    EXPECT_GT(clear / total, 0.03);
    EXPECT_GT(solid / total, 0.3);
    // Smooth edges: some partly covered pixels, but not so many that the picture is a blur.
    EXPECT_GT(edge, (w + h) / 2);
    EXPECT_LT(edge / total, 0.2);
    // Standard deviation of luminance, computed as E[l²] − mean². It is clamped at zero so
    // rounding cannot yield a negative square root.
    const double mean = sum / solid, spread = std::sqrt(std::max(0.0, sumSq / solid - mean * mean));
    EXPECT_GT(spread, 0.05) << "the opaque part is one flat colour";
  }
}

// Each verdict is judged by the mean colour of its opaque pixels. OK must be green by a margin of
// 0.15, warn must be orange-like with r > g > b + 0.2, and bad must be red by 0.3.
TEST(AssetPictures, VerdictIconsShowTheirVerdictColour) {
  const Rgb ok = meanOpaque(load("img/verdict_ok.tga"));
  EXPECT_GT(ok.g, ok.r + 0.15);
  EXPECT_GT(ok.g, ok.b + 0.15);

  const Rgb warn = meanOpaque(load("img/verdict_warn.tga"));
  EXPECT_GT(warn.r, warn.g);
  EXPECT_GT(warn.g, warn.b + 0.2);

  const Rgb bad = meanOpaque(load("img/verdict_bad.tga"));
  EXPECT_GT(bad.r, bad.g + 0.3);
  EXPECT_GT(bad.r, bad.b + 0.3);

  const Rgb none = meanOpaque(load("img/verdict_none.tga"));
  // The channel means may differ by at most 0.08 for the icon to count as grey.
  EXPECT_LT(std::max({none.r, none.g, none.b}) - std::min({none.r, none.g, none.b}), 0.08) << "not grey";
  EXPECT_GT(none.r, 0.25) << "too dark to read as an icon";
}

TEST(AssetPictures, BackgroundIsADarkLowContrastSeamlessTile) {
  const Image img = load("img/background.jpg");
  ASSERT_EQ(img.width, 512);
  ASSERT_EQ(img.height, 512);
  const int n = img.width;
  double sum = 0, sumSq = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float l = luminance(img.at(x, y));
      sum += l;
      sumSq += l * l;
    }
  // Mean and standard deviation of luminance over every pixel of the tile.
  const double mean = sum / (n * n), spread = std::sqrt(sumSq / (n * n) - mean * mean);
  EXPECT_LT(mean, 0.12) << "a background this bright fights the text";
  EXPECT_GT(spread, 0.002) << "no texture at all";
  EXPECT_LT(spread, 0.04) << "too busy for a background";

  // Across the wrap-around edge, neighbouring pixels differ no more than neighbours inside do.
  auto columnStep = [&](int a, int b) {
    double d = 0;
    for (int y = 0; y < n; ++y) d += std::fabs(luminance(img.at(a, y)) - luminance(img.at(b, y)));
    return d / n;
  };
  auto rowStep = [&](int a, int b) {
    double d = 0;
    for (int x = 0; x < n; ++x) d += std::fabs(luminance(img.at(x, a)) - luminance(img.at(x, b)));
    return d / n;
  };
  double insideCols = 0, insideRows = 0;
  // Covers the n − 3 inner pairs from (1, 2) to (n − 3, n − 2), leaving out the pairs that touch
  // the border columns and rows.
  for (int k = 1; k < n - 2; ++k) {
    insideCols += columnStep(k, k + 1);
    insideRows += rowStep(k, k + 1);
  }
  insideCols /= n - 3;
  insideRows /= n - 3;
  // JPEG blocks meet at the edge, which about doubles the step there; a leaf or noise cut off
  // at the edge makes it five times or more.
  EXPECT_LT(columnStep(n - 1, 0), 3 * insideCols);
  EXPECT_LT(rowStep(n - 1, 0), 3 * insideRows);
}

}  // namespace
