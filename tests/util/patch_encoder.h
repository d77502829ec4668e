// Small IPS and BPS encoders for the patch tests and the fuzz seeds: they
// make patches from a source and a target, or from hand-picked records and
// actions, so tests can check round trips and break one field at a time.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "util/crc32.h"

namespace patch_test {

using Bytes = std::vector<uint8_t>;

inline void put_be(Bytes& b, uint64_t v, int n) {
  for (int i = n - 1; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}

inline void put_le32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// ---- IPS -------------------------------------------------------------------

struct IpsWriter {
  bool wide = false;  // IPS32
  Bytes bytes;

  explicit IpsWriter(bool ips32 = false) : wide(ips32) {
    const char* magic = ips32 ? "IPS32" : "PATCH";
    bytes.assign(magic, magic + 5);
  }
  IpsWriter& record(uint64_t offset, const Bytes& data) {
    put_be(bytes, offset, wide ? 4 : 3);
    put_be(bytes, data.size(), 2);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  IpsWriter& run(uint64_t offset, uint16_t count, uint8_t fill) {
    put_be(bytes, offset, wide ? 4 : 3);
    put_be(bytes, 0, 2);
    put_be(bytes, count, 2);
    bytes.push_back(fill);
    return *this;
  }
  Bytes finish() const {
    Bytes b = bytes;
    const char* end = wide ? "EEOF" : "EOF";
    b.insert(b.end(), end, end + (wide ? 4 : 3));
    return b;
  }
};

// Differing stretches become records (runs of one byte become run records);
// a target longer than the source gets its tail as records too. IPS cannot
// shrink a file, so the target must be at least as long as the source.
inline Bytes ips_diff(const Bytes& src, const Bytes& tgt, bool ips32 = false) {
  IpsWriter w(ips32);
  size_t i = 0;
  while (i < tgt.size()) {
    if (i < src.size() && src[i] == tgt[i]) { ++i; continue; }
    size_t j = i;
    while (j < tgt.size() && j - i < 0xFFFF && !(j < src.size() && src[j] == tgt[j])) ++j;
    size_t k = i;
    while (k < j && tgt[k] == tgt[i]) ++k;
    // Plain IPS reads offset 0x454F46 as its end marker: never start there.
    size_t start = i;
    if (!ips32 && start == 0x454F46) start = i - 1;
    if (start != i) {
      Bytes data(tgt.begin() + start, tgt.begin() + j);
      w.record(start, data);
    } else if (k - i >= 8 && k == j) {
      w.run(i, uint16_t(k - i), tgt[i]);
    } else {
      w.record(i, Bytes(tgt.begin() + i, tgt.begin() + j));
    }
    i = j;
  }
  return w.finish();
}

// ---- BPS -------------------------------------------------------------------

inline void put_number(Bytes& b, uint64_t v) {
  for (;;) {
    uint8_t x = v & 0x7f;
    v >>= 7;
    if (v == 0) { b.push_back(0x80 | x); return; }
    b.push_back(x);
    --v;
  }
}

inline void put_signed(Bytes& b, int64_t v) {
  put_number(b, (uint64_t(v < 0 ? -v : v) << 1) | (v < 0 ? 1 : 0));
}

struct BpsWriter {
  Bytes body;
  size_t source_size, target_size;

  BpsWriter(size_t src_size, size_t tgt_size, const std::string& metadata = "")
      : source_size(src_size), target_size(tgt_size) {
    const char* magic = "BPS1";
    body.assign(magic, magic + 4);
    put_number(body, src_size);
    put_number(body, tgt_size);
    put_number(body, metadata.size());
    body.insert(body.end(), metadata.begin(), metadata.end());
  }
  BpsWriter& source_read(uint64_t length) { put_number(body, (length - 1) << 2 | 0); return *this; }
  BpsWriter& target_read(const Bytes& data) {
    put_number(body, (data.size() - 1) << 2 | 1);
    body.insert(body.end(), data.begin(), data.end());
    return *this;
  }
  BpsWriter& source_copy(uint64_t length, int64_t relative) {
    put_number(body, (length - 1) << 2 | 2);
    put_signed(body, relative);
    return *this;
  }
  BpsWriter& target_copy(uint64_t length, int64_t relative) {
    put_number(body, (length - 1) << 2 | 3);
    put_signed(body, relative);
    return *this;
  }
  // Footer with the given CRCs; the patch CRC covers everything before it.
  Bytes finish(uint32_t source_crc, uint32_t target_crc) const {
    Bytes b = body;
    put_le32(b, source_crc);
    put_le32(b, target_crc);
    put_le32(b, vesperkit_crc32_compute(b.data(), b.size()));
    return b;
  }
  Bytes finish(const Bytes& src, const Bytes& tgt) const {
    return finish(vesperkit_crc32_compute(src.data(), src.size()), vesperkit_crc32_compute(tgt.data(), tgt.size()));
  }
};

// A real, if simple, encoder: bytes equal at the same position are source
// reads; a repeat of the previous target byte is a target copy of the run;
// a stretch found earlier in the source is a source copy; the rest is read
// from the patch.
inline Bytes bps_diff(const Bytes& src, const Bytes& tgt) {
  BpsWriter w(src.size(), tgt.size(), "encoder=test");
  // First place of each 8-byte stretch of the source, for source copies.
  auto key = [](const Bytes& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 8); };
  std::unordered_map<std::string, size_t> windows;
  for (size_t at = 0; at + 8 <= src.size(); ++at) windows.emplace(key(src, at), at);
  int64_t source_cursor = 0, target_cursor = 0;
  size_t i = 0;
  Bytes literal;
  auto flush = [&] {
    if (!literal.empty()) w.target_read(literal);
    literal.clear();
  };
  while (i < tgt.size()) {
    size_t n = 0;
    while (i + n < tgt.size() && i + n < src.size() && src[i + n] == tgt[i + n]) ++n;
    if (n >= 4) { flush(); w.source_read(n); i += n; continue; }
    if (i >= 1) {
      size_t r = 0;
      while (i + r < tgt.size() && tgt[i + r] == tgt[i - 1]) ++r;
      if (r >= 4) {
        flush();
        w.target_copy(r, int64_t(i - 1) - target_cursor);
        target_cursor = int64_t(i - 1 + r);
        i += r;
        continue;
      }
    }
    if (i + 8 <= tgt.size() && src.size() >= 8) {
      auto hit = windows.find(key(tgt, i));
      size_t from = hit == windows.end() ? 0 : hit->second;
      size_t m = 0;
      if (hit == windows.end()) m = 0; else
      while (i + m < tgt.size() && from + m < src.size() && src[from + m] == tgt[i + m]) ++m;
      if (m >= 8) {
        flush();
        w.source_copy(m, int64_t(from) - source_cursor);
        source_cursor = int64_t(from + m);
        i += m;
        continue;
      }
    }
    literal.push_back(tgt[i++]);
  }
  flush();
  return w.finish(src, tgt);
}

}  // namespace patch_test
