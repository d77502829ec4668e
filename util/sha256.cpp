// SHA-256 (FIPS 180-4).
//   1. Round constants
//   2. Portable block function
//   3. x86 block function (SHA extensions)
//   4. Streaming context and public functions
#include "util/sha256.h"

#include <cstring>
#include <utility>

#include "util/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// LNG_SHA256_X86 only compiles the SHA-extension path in; sha256_blocks still picks between it and
// the portable path at run time.
#define LNG_SHA256_X86 1
#endif

namespace {

// ---- 1. Round constants ---------------------------------------------------

alignas(16) constexpr uint32_t kK[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must be in 1..31, because n = 0 would shift by 32, which is undefined; every caller here
// passes a constant from 2 to 25.
inline uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Reads the most significant byte first whatever the host byte order, so bytes 01 02 03 04 give
// 0x01020304; store_be32 below is its inverse.
inline uint32_t load_be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline void store_be32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// ---- 2. Portable block function ------------------------------------------

void sha256_blocks_portable(uint32_t s[8], const uint8_t* p, uint64_t blocks) {
  // Chains state s through each 64-byte block in turn; p must hold 64 * blocks bytes, and blocks
  // == 0 leaves s untouched.
  for (; blocks > 0; --blocks, p += 64) {
    uint32_t w[16];  // rolling window of the 64-word schedule
    for (int i = 0; i < 16; ++i) w[i] = load_be32(p + 4 * i);
    uint32_t a = s[0], b = s[1], c = s[2], d = s[3], e = s[4], f = s[5], g = s[6], h = s[7];

    for (int t = 0; t < 64; ++t) {
      if (t >= 16) {
        // Before the in-place add, slot t & 15 still holds W[t-16], so it becomes W[t]. For
        // example, at t = 20 slot 4 holds W[4], w15 is slot 5 (W[5]), w2 is slot 2 (W[18]), and
        // W[13] sits in slot 13.
        const uint32_t w15 = w[(t - 15) & 15], w2 = w[(t - 2) & 15];
        const uint32_t s0 = rotr(w15, 7) ^ rotr(w15, 18) ^ (w15 >> 3);
        const uint32_t s1 = rotr(w2, 17) ^ rotr(w2, 19) ^ (w2 >> 10);
        w[t & 15] += s0 + w[(t - 7) & 15] + s1;
      }
      // t1 must read w[t & 15] after the schedule update above, so that it sees W[t] and not
      // W[t-16].
      const uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kK[t] + w[t & 15];
      const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      h = g;
      g = f;
      f = e;
      // e takes the old d, so this must run before d is overwritten on the next line.
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }

    // Adds the working registers back into the chaining state; without this feed-forward the
    // compression step would be invertible.
    s[0] += a;
    s[1] += b;
    s[2] += c;
    s[3] += d;
    s[4] += e;
    s[5] += f;
    s[6] += g;
    s[7] += h;
  }
}

// ---- 3. x86 block function (SHA extensions) -------------------------------
//
// sha256rnds2 does two rounds and wants the state split as ABEF and CDGH
// (A, C in the top lanes); each call's output is the other half's input for
// the next call. Message words are big-endian, W0 in the bottom lane.

#ifdef LNG_SHA256_X86

#define LNG_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

struct Sha256Lanes {
  __m128i abef;
  __m128i cdgh;
  // A ring of four groups: slot G & 3 holds group G-4 until sha256_group<G> overwrites it with
  // group G.
  __m128i m[4];  // message words of groups g-4..g-1, indexed by g & 3
};

// Rounds 4G..4G+3.
template <int G>
LNG_SHA_TARGET __attribute__((always_inline)) inline void sha256_group(Sha256Lanes& l) {
  // Groups 0..3 use the sixteen loaded words as they are; only later groups derive new words.
  if constexpr (G >= 4) {
    // W[t] = s1(W[t-2]) + W[t-7] + s0(W[t-15]) + W[t-16] for four words at once.
    __m128i w = _mm_sha256msg1_epu32(l.m[G & 3], l.m[(G + 1) & 3]);
    // m[(G+3)&3] is group G-1 and m[(G+2)&3] is group G-2, so shifting by one word yields
    // W[4G-7..4G-4], which is the W[t-7] term for each of the four rounds.
    w = _mm_add_epi32(w, _mm_alignr_epi8(l.m[(G + 3) & 3], l.m[(G + 2) & 3], 4));
    l.m[G & 3] = _mm_sha256msg2_epu32(w, l.m[(G + 3) & 3]);
  }
  // The aligned load is valid because kK is 16-byte aligned and 4 * G words is a multiple of 16
  // bytes.
  __m128i wk = _mm_add_epi32(l.m[G & 3], _mm_load_si128(reinterpret_cast<const __m128i*>(kK + 4 * G)));
  l.cdgh = _mm_sha256rnds2_epu32(l.cdgh, l.abef, wk);
  // Moves lanes 2 and 3 down so the second sha256rnds2 uses the last two words of the group.
  wk = _mm_shuffle_epi32(wk, 0x0E);
  l.abef = _mm_sha256rnds2_epu32(l.abef, l.cdgh, wk);
}

// Expands into 16 sha256_group calls with constant G, so every ring index and kK offset is fixed
// at compile time.
template <int... G>
LNG_SHA_TARGET __attribute__((always_inline)) inline void sha256_all_groups(Sha256Lanes& l,
                                                                            std::integer_sequence<int, G...>) {
  (sha256_group<G>(l), ...);
}

// Runs only through sha256_blocks, and only after vesperkit_digest_fast_sha() returns true; it
// produces the same s as the portable path.
LNG_SHA_TARGET void sha256_blocks_shani(uint32_t s[8], const uint8_t* p, uint64_t blocks) {
  const __m128i byte_swap = _mm_set_epi64x(0x0C0D0E0F08090A0BLL, 0x0405060700010203LL);

  const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4));
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

  for (; blocks > 0; --blocks, p += 64) {
    Sha256Lanes l;
    l.abef = abef;
    l.cdgh = cdgh;
    for (int i = 0; i < 4; ++i)
      l.m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), byte_swap);
    // 16 groups of four rounds give the 64 rounds.
    sha256_all_groups(l, std::make_integer_sequence<int, 16>{});
    abef = _mm_add_epi32(abef, l.abef);
    cdgh = _mm_add_epi32(cdgh, l.cdgh);
  }

  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(s), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(s + 4), _mm_alignr_epi8(dchg, feba, 8));
}

#endif  // LNG_SHA256_X86

void sha256_blocks(uint32_t s[8], const uint8_t* p, uint64_t blocks) {
#ifdef LNG_SHA256_X86
  if (vesperkit_digest_fast_sha()) {
    sha256_blocks_shani(s, p, blocks);
    return;
  }
#endif
  sha256_blocks_portable(s, p, blocks);
}

}  // namespace

// ---- 4. Streaming context and public functions ----------------------------

extern "C" void vesperkit_sha256_init(VesperkitSha256Ctx* ctx) {
  static constexpr uint32_t kInit[8] = {0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                                        0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};
  std::memcpy(ctx->state, kInit, sizeof kInit);
  ctx->length = 0;
  ctx->block_used = 0;
}

extern "C" void vesperkit_sha256_update(VesperkitSha256Ctx* ctx, const void* data, uint64_t size) {
  // Returning here before touching data is what lets callers pass a null pointer with size 0.
  if (size == 0) return;
  const auto* p = static_cast<const uint8_t*>(data);
  ctx->length += size;
  // Pending bytes must be completed first so that the input stays in order.
  if (ctx->block_used > 0) {
    const uint64_t room = 64 - ctx->block_used;
    const uint64_t take = size < room ? size : room;
    std::memcpy(ctx->block + ctx->block_used, p, take);
    ctx->block_used += static_cast<uint32_t>(take);
    p += take;
    size -= take;
    // The input ran out before the block was full; it stays pending for the next call or for
    // final.
    if (ctx->block_used < 64) return;
    sha256_blocks(ctx->state, ctx->block, 1);
    ctx->block_used = 0;
  }
  // Whole blocks straight from the caller's buffer, in one call so the fast
  // path keeps its state in registers across them.
  if (size >= 64) {
    const uint64_t blocks = size / 64;
    sha256_blocks(ctx->state, p, blocks);
    p += blocks * 64;
    size -= blocks * 64;
  }
  // Fewer than 64 bytes remain and block_used is 0 at this point, so the tail starts at the
  // beginning of block.
  if (size > 0) {
    std::memcpy(ctx->block, p, size);
    ctx->block_used = static_cast<uint32_t>(size);
  }
}

extern "C" void vesperkit_sha256_final(VesperkitSha256Ctx* ctx, uint8_t out[32]) {
  const uint64_t bits = ctx->length * 8;
  uint32_t used = ctx->block_used;
  // update never leaves 64 bytes pending, so used is at most 63 and this write is in bounds.
  ctx->block[used++] = 0x80;
  // For example, 60 pending bytes make used 61, so the length goes in a second block; with 55
  // pending, used is 56 and one block suffices.
  if (used > 56) {  // no room for the length: pad out this block and use another
    std::memset(ctx->block + used, 0, 64 - used);
    sha256_blocks(ctx->state, ctx->block, 1);
    used = 0;
  }
  std::memset(ctx->block + used, 0, 56 - used);
  // The bit length is stored as a 64-bit big-endian value in bytes 56..63.
  store_be32(ctx->block + 56, static_cast<uint32_t>(bits >> 32));
  store_be32(ctx->block + 60, static_cast<uint32_t>(bits));
  sha256_blocks(ctx->state, ctx->block, 1);
  for (int i = 0; i < 8; ++i) store_be32(out + 4 * i, ctx->state[i]);
  // state now holds the finished digest, so the context needs vesperkit_sha256_init before it is
  // reused.
  ctx->block_used = 0;
}

extern "C" void vesperkit_sha256_compute(const void* data, uint64_t size, uint8_t out[32]) {
  VesperkitSha256Ctx ctx;
  vesperkit_sha256_init(&ctx);
  vesperkit_sha256_update(&ctx, data, size);
  vesperkit_sha256_final(&ctx, out);
}
