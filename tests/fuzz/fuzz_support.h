// Shared parts of the fuzz targets.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "util/ips_patch.h"

namespace fuzz_support {

// Results above 1 MiB only cost time; the cap itself is what is under test.
constexpr size_t kCap = 1 << 20;

// A small ROM with varied bytes, the same in every run.
inline const std::vector<uint8_t>& rom() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(1024);
    uint32_t x = 2463534242u;
    for (auto& v : b) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      v = uint8_t(x);
    }
    return b;
  }();
  return bytes;
}

inline std::vector<uint8_t> with_magic(const char* magic, const uint8_t* data, size_t size) {
  std::vector<uint8_t> p(magic, magic + std::strlen(magic));
  p.insert(p.end(), data, data + size);
  return p;
}

inline void put_le32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Results stay within the cap and never shrink below `min_len`; touching every
// byte lets the sanitizers see a result shorter than it claims.
inline void check_result(const uint8_t* out, size_t len, size_t min_len) {
  if (out == nullptr || len > kCap || len < min_len) std::abort();
  volatile uint8_t sink = 0;
  for (size_t i = 0; i < len; i += 4096) sink = sink ^ out[i];
  if (len) sink = sink ^ out[len - 1];
}

}  // namespace fuzz_support
