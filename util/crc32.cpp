// CRC-32 (reflected 0xEDB88320).
//   1. Constant tables (compile time)
//   2. Portable path: slicing-by-8
//   3. x86 path: PCLMULQDQ folding
//   4. Public functions
#include "util/crc32.h"

#include <array>
#include <cstddef>

#include "util/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LNG_CRC32_X86 1
#endif

namespace {

// ---- 1. Constant tables ---------------------------------------------------

constexpr uint32_t kPoly = 0xEDB88320u;

using Tables = std::array<std::array<uint32_t, 256>, 8>;

// tables[k][b] is the CRC contribution of byte b followed by k zero bytes.
constexpr Tables make_tables() {
  Tables t{};
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t c = b;
    for (int i = 0; i < 8; ++i) c = (c >> 1) ^ ((c & 1u) ? kPoly : 0u);
    t[0][b] = c;
  }
  for (size_t k = 1; k < 8; ++k)
    for (size_t b = 0; b < 256; ++b) t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFFu];
  return t;
}

constexpr Tables kTables = make_tables();

// ---- 2. Portable path -----------------------------------------------------

inline uint32_t load_le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// c is the raw register (already complemented); so is the result.
uint32_t crc32_portable(uint32_t c, const uint8_t* p, uint64_t n) {
  const auto& t = kTables;
  while (n >= 8) {
    const uint32_t lo = load_le32(p) ^ c;
    const uint32_t hi = load_le32(p + 4);
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
        t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    p += 8;
    n -= 8;
  }
  while (n-- > 0) c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
  return c;
}

// ---- 3. x86 path: PCLMULQDQ folding ---------------------------------------
//
// A 16-byte lane is a 128-bit polynomial with bit i of the lane standing for
// x^(127-i) (reflected order). Moving a lane D bits further along the message
// multiplies it by x^D; only its value mod P matters, so each 64-bit half is
// multiplied by a 32-bit remainder and the <=96-bit products are xored into
// the lane D bits ahead. A carry-less product of two reflected values comes
// out one bit short of the lane layout, hence the "- 1" in the exponents.
// Once a single lane is left it is stored and run through the table code,
// which stands in for the usual Barrett reduction at a cost of 16 lookups.

#ifdef LNG_CRC32_X86

// x^n mod P, bit-reversed into a 64-bit multiplier operand.
constexpr uint64_t xpow_mod_reflected(unsigned n) {
  uint64_t r = 1;  // normal bit order: bit d = x^d
  for (unsigned i = 0; i < n; ++i) {
    r <<= 1;
    if (r & (uint64_t(1) << 32)) r ^= 0x104C11DB7ull;
  }
  uint64_t out = 0;
  for (unsigned d = 0; d < 32; ++d)
    if (r & (uint64_t(1) << d)) out |= uint64_t(1) << (63 - d);
  return out;
}

// Multipliers for folding a lane forward by D bits: low half (x^(D+64)), high half (x^D).
constexpr uint64_t kFold512Lo = xpow_mod_reflected(512 + 64 - 1);
constexpr uint64_t kFold512Hi = xpow_mod_reflected(512 - 1);
constexpr uint64_t kFold128Lo = xpow_mod_reflected(128 + 64 - 1);
constexpr uint64_t kFold128Hi = xpow_mod_reflected(128 - 1);

__attribute__((target("pclmul,sse2"))) inline __m128i fold(__m128i lane, __m128i ahead, __m128i k) {
  const __m128i lo = _mm_clmulepi64_si128(lane, k, 0x00);
  const __m128i hi = _mm_clmulepi64_si128(lane, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(lo, hi), ahead);
}

__attribute__((target("pclmul,sse2"))) inline __m128i load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Needs n >= 64. c is the raw register, as for crc32_portable.
__attribute__((target("pclmul,sse2"))) uint32_t crc32_clmul(uint32_t c, const uint8_t* p, uint64_t n) {
  // Xoring the register into the first four bytes lets the fold start from zero.
  __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(c)));
  __m128i x1 = load(p + 16);
  __m128i x2 = load(p + 32);
  __m128i x3 = load(p + 48);
  p += 64;
  n -= 64;

  const __m128i k512 = _mm_set_epi64x(static_cast<long long>(kFold512Hi), static_cast<long long>(kFold512Lo));
  while (n >= 64) {
    x0 = fold(x0, load(p), k512);
    x1 = fold(x1, load(p + 16), k512);
    x2 = fold(x2, load(p + 32), k512);
    x3 = fold(x3, load(p + 48), k512);
    p += 64;
    n -= 64;
  }

  const __m128i k128 = _mm_set_epi64x(static_cast<long long>(kFold128Hi), static_cast<long long>(kFold128Lo));
  __m128i x = fold(x0, x1, k128);
  x = fold(x, x2, k128);
  x = fold(x, x3, k128);
  while (n >= 16) {
    x = fold(x, load(p), k128);
    p += 16;
    n -= 16;
  }

  alignas(16) uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
  c = crc32_portable(0, last, sizeof last);
  return crc32_portable(c, p, n);
}

#endif  // LNG_CRC32_X86

}  // namespace

// ---- 4. Public functions --------------------------------------------------

extern "C" uint32_t vesperkit_crc32_update(uint32_t crc, const void* data, uint64_t size) {
  if (size == 0) return crc;
  const auto* p = static_cast<const uint8_t*>(data);
  uint32_t c = ~crc;
#ifdef LNG_CRC32_X86
  if (size >= 64 && vesperkit_digest_fast_crc32()) return ~crc32_clmul(c, p, size);
#endif
  return ~crc32_portable(c, p, size);
}

extern "C" uint32_t vesperkit_crc32_compute(const void* data, uint64_t size) {
  return vesperkit_crc32_update(0, data, size);
}
