// Screenshots the window tests take, decoded and measured.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "test_support.h"

// Each test file carries its own private copy of the PNG decoder.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace lngtest {

// A decoded screenshot.
struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  bool load(const std::filesystem::path& path) {
    int n = 0;
    // UTF-8: the test programs run with the UTF-8 code page on Windows too.
    unsigned char* p = stbi_load(utf8(path).c_str(), &w, &h, &n, 3);
    if (!p) return false;
    rgb.assign(p, p + static_cast<size_t>(w) * h * 3);
    stbi_image_free(p);
    return true;
  }
  const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
  // Distinct colours in a region, counted coarsely: a blank region has one.
  int colours(int x0, int y0, int x1, int y1) const {
    std::vector<bool> seen(4096);
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const unsigned char* c = at(x, y);
        int key = (c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4);
        if (!seen[key]) seen[key] = true, ++count;
      }
    }
    return count;
  }
  // Fraction of pixels that differ from `other` by more than a little.
  double difference(const Shot& other, int y0, int y1) const {
    long differ = 0, total = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = 0; x < w; ++x, ++total) {
        const unsigned char *a = at(x, y), *b = other.at(x, y);
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24) ++differ;
      }
    }
    return total ? static_cast<double>(differ) / total : 0;
  }
};

}  // namespace lngtest
