// SHA-1 (FIPS 180-4).
//   1. Portable block function
//   2. x86 block function (SHA extensions)
//   3. Streaming context and public functions
#include "util/sha1.h"

#include <cstring>
#include <utility>

#include "util/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LNG_SHA1_X86 1
#endif

namespace {

inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline uint32_t load_be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline void store_be32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// ---- 1. Portable block function ------------------------------------------

void sha1_blocks_portable(uint32_t s[5], const uint8_t* p, uint64_t blocks) {
  for (; blocks > 0; --blocks, p += 64) {
    uint32_t w[16];  // rolling window of the 80-word schedule
    for (int i = 0; i < 16; ++i) w[i] = load_be32(p + 4 * i);
    uint32_t a = s[0], b = s[1], c = s[2], d = s[3], e = s[4];

    auto round = [&](int t, uint32_t f, uint32_t k) {
      if (t >= 16) w[t & 15] = rotl(w[(t - 3) & 15] ^ w[(t - 8) & 15] ^ w[(t - 14) & 15] ^ w[t & 15], 1);
      const uint32_t tmp = rotl(a, 5) + f + e + k + w[t & 15];
      e = d;
      d = c;
      c = rotl(b, 30);
      b = a;
      a = tmp;
    };
    int t = 0;
    for (; t < 20; ++t) round(t, (b & c) | (~b & d), 0x5A827999u);
    for (; t < 40; ++t) round(t, b ^ c ^ d, 0x6ED9EBA1u);
    for (; t < 60; ++t) round(t, (b & c) | (b & d) | (c & d), 0x8F1BBCDCu);
    for (; t < 80; ++t) round(t, b ^ c ^ d, 0xCA62C1D6u);

    s[0] += a;
    s[1] += b;
    s[2] += c;
    s[3] += d;
    s[4] += e;
  }
}

// ---- 2. x86 block function (SHA extensions) -------------------------------
//
// sha1rnds4 does four rounds on ABCD (A in the top lane) and takes E folded
// into the top lane of the message words; sha1nexte derives the next E from
// the ABCD of four rounds earlier. Words come in big-endian, W0 in the top lane.

#ifdef LNG_SHA1_X86

#define LNG_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

struct Sha1Lanes {
  __m128i abcd;
  __m128i prev;  // ABCD before the latest sha1rnds4, source of the next E
  __m128i e0;    // E at block start, top lane
  __m128i m[4];  // message words of groups g-4..g-1, indexed by g & 3
};

// Rounds 4G..4G+3.
template <int G>
LNG_SHA_TARGET __attribute__((always_inline)) inline void sha1_group(Sha1Lanes& l) {
  if constexpr (G >= 4) {
    // W[t] = rotl1(W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16]) for four words at once.
    __m128i w = _mm_sha1msg1_epu32(l.m[G & 3], l.m[(G + 1) & 3]);
    w = _mm_xor_si128(w, l.m[(G + 2) & 3]);
    l.m[G & 3] = _mm_sha1msg2_epu32(w, l.m[(G + 3) & 3]);
  }
  __m128i e;
  if constexpr (G == 0)
    e = _mm_add_epi32(l.e0, l.m[0]);
  else
    e = _mm_sha1nexte_epu32(l.prev, l.m[G & 3]);
  l.prev = l.abcd;
  l.abcd = _mm_sha1rnds4_epu32(l.abcd, e, G / 5);
}

template <int... G>
LNG_SHA_TARGET __attribute__((always_inline)) inline void sha1_all_groups(Sha1Lanes& l,
                                                                          std::integer_sequence<int, G...>) {
  (sha1_group<G>(l), ...);
}

LNG_SHA_TARGET void sha1_blocks_shani(uint32_t s[5], const uint8_t* p, uint64_t blocks) {
  const __m128i byte_swap = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), 0x1B);
  __m128i e = _mm_set_epi32(static_cast<int>(s[4]), 0, 0, 0);

  for (; blocks > 0; --blocks, p += 64) {
    Sha1Lanes l;
    l.abcd = abcd;
    l.prev = abcd;
    l.e0 = e;
    for (int i = 0; i < 4; ++i)
      l.m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), byte_swap);
    sha1_all_groups(l, std::make_integer_sequence<int, 20>{});
    e = _mm_sha1nexte_epu32(l.prev, e);
    abcd = _mm_add_epi32(l.abcd, abcd);
  }

  _mm_storeu_si128(reinterpret_cast<__m128i*>(s), _mm_shuffle_epi32(abcd, 0x1B));
  s[4] = static_cast<uint32_t>(_mm_extract_epi32(e, 3));
}

#endif  // LNG_SHA1_X86

void sha1_blocks(uint32_t s[5], const uint8_t* p, uint64_t blocks) {
#ifdef LNG_SHA1_X86
  if (vesperkit_digest_fast_sha()) {
    sha1_blocks_shani(s, p, blocks);
    return;
  }
#endif
  sha1_blocks_portable(s, p, blocks);
}

}  // namespace

// ---- 3. Streaming context and public functions ----------------------------

extern "C" void vesperkit_sha1_init(VesperkitSha1Ctx* ctx) {
  static constexpr uint32_t kInit[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
  std::memcpy(ctx->state, kInit, sizeof kInit);
  ctx->length = 0;
  ctx->block_used = 0;
}

extern "C" void vesperkit_sha1_update(VesperkitSha1Ctx* ctx, const void* data, uint64_t size) {
  if (size == 0) return;
  const auto* p = static_cast<const uint8_t*>(data);
  ctx->length += size;
  if (ctx->block_used > 0) {
    const uint64_t room = 64 - ctx->block_used;
    const uint64_t take = size < room ? size : room;
    std::memcpy(ctx->block + ctx->block_used, p, take);
    ctx->block_used += static_cast<uint32_t>(take);
    p += take;
    size -= take;
    if (ctx->block_used < 64) return;
    sha1_blocks(ctx->state, ctx->block, 1);
    ctx->block_used = 0;
  }
  // Whole blocks straight from the caller's buffer, in one call so the fast
  // path keeps its state in registers across them.
  if (size >= 64) {
    const uint64_t blocks = size / 64;
    sha1_blocks(ctx->state, p, blocks);
    p += blocks * 64;
    size -= blocks * 64;
  }
  if (size > 0) {
    std::memcpy(ctx->block, p, size);
    ctx->block_used = static_cast<uint32_t>(size);
  }
}

extern "C" void vesperkit_sha1_final(VesperkitSha1Ctx* ctx, uint8_t out[20]) {
  const uint64_t bits = ctx->length * 8;
  uint32_t used = ctx->block_used;
  ctx->block[used++] = 0x80;
  if (used > 56) {  // no room for the length: pad out this block and use another
    std::memset(ctx->block + used, 0, 64 - used);
    sha1_blocks(ctx->state, ctx->block, 1);
    used = 0;
  }
  std::memset(ctx->block + used, 0, 56 - used);
  store_be32(ctx->block + 56, static_cast<uint32_t>(bits >> 32));
  store_be32(ctx->block + 60, static_cast<uint32_t>(bits));
  sha1_blocks(ctx->state, ctx->block, 1);
  for (int i = 0; i < 5; ++i) store_be32(out + 4 * i, ctx->state[i]);
  ctx->block_used = 0;
}

extern "C" void vesperkit_sha1_compute(const void* data, uint64_t size, uint8_t out[20]) {
  VesperkitSha1Ctx ctx;
  vesperkit_sha1_init(&ctx);
  vesperkit_sha1_update(&ctx, data, size);
  vesperkit_sha1_final(&ctx, out);
}

extern "C" void vesperkit_sha1_hex(const uint8_t digest[20], char text[41]) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int i = 0; i < 20; ++i) {
    text[2 * i] = kDigits[digest[i] >> 4];
    text[2 * i + 1] = kDigits[digest[i] & 0x0F];
  }
  text[40] = '\0';
}
