// Helpers shared by the digest tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "util/cpu_features.h"

namespace digest_test {

enum class Path { Fast, Portable };

inline std::string path_name(const ::testing::TestParamInfo<Path>& info) {
  return info.param == Path::Fast ? "Fast" : "Portable";
}

inline std::vector<uint8_t> random_bytes(size_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng() >> 56);
  return v;
}

inline std::string hex(const uint8_t* p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

// Runs every test of the suite once on the fast path (skipped when the CPU
// lacks it) and once with the portable path forced.
class PathTest : public ::testing::TestWithParam<Path> {
 protected:
  // has_fast: whether this machine would use the fast path for the digest under test.
  void select_path(int (*has_fast)(), const char* missing) {
    vesperkit_digest_force_portable(GetParam() == Path::Portable);
    if (GetParam() == Path::Fast && !has_fast()) GTEST_SKIP() << "CPU lacks " << missing;
  }
  void TearDown() override { vesperkit_digest_force_portable(0); }
};

// Chunk sizes that straddle block and fold boundaries in different ways; 0
// checks that empty updates are harmless.
inline const std::vector<std::vector<size_t>>& split_plans() {
  static const std::vector<std::vector<size_t>> plans = {
      {1},                            // byte at a time
      {3, 61, 0, 64, 65, 127, 1},     // around the 64-byte block
      {55, 9, 200, 13},
      {1000, 7},
      {4096 + 17},
  };
  return plans;
}

// Feeds data in pieces cycling through plan, calling feed(ptr, len) for each.
template <typename Feed>
void feed_in_pieces(const std::vector<uint8_t>& data, const std::vector<size_t>& plan, Feed feed) {
  size_t pos = 0;
  for (size_t i = 0; pos < data.size(); ++i) {
    const size_t len = std::min(plan[i % plan.size()], data.size() - pos);
    feed(data.data() + pos, len);
    pos += len;
  }
}

}  // namespace digest_test
