/*
 * Checks the CRC-32 routines on both the fast and the portable path against known answers, a
 * bit-at-a-time reference and chained updates, and checks that forcing the portable path really
 * turns every fast path off. Each parameterised test runs once per path, and SetUp picks that path
 * before the body runs.
 */
#include "util/crc32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digest_test_support.h"
#include "util/cpu_features.h"

namespace {

using digest_test::Path;
using digest_test::random_bytes;

// Bit-at-a-time CRC-32: too slow for use, but shares nothing with either
// implementation under test.
uint32_t crc32_bitwise(const uint8_t* p, size_t n) {
  // Starting from all ones and inverting at the end is the usual CRC-32 framing, so an empty input
  // gives ~0xFFFFFFFF = 0.
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the reflected
    // polynomial is XORed in only for a 1 bit, without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

class Crc32Test : public digest_test::PathTest {
 protected:
  void SetUp() override { select_path(vesperkit_digest_fast_crc32, "PCLMULQDQ"); }
};

TEST_P(Crc32Test, KnownAnswers) {
  std::string counting;
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 256; ++i) counting += static_cast<char>(i);
  const struct {
    std::string input;
    uint32_t crc;
  } cases[] = {
      {"", 0x00000000u},
      {"a", 0xE8B7BE43u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
      {std::string(32, '\0'), 0x190A55ADu},
      {std::string(32, '\xFF'), 0xFF6CAB0Bu},
      {counting, 0xB70B4C26u},  // long enough for the folding loop
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.input.size()));
    EXPECT_EQ(vesperkit_crc32_compute(c.input.data(), c.input.size()), c.crc);
  }
}

TEST_P(Crc32Test, MatchesBitwiseReferenceAtEveryLengthAndAlignment) {
  const auto data = random_bytes(16 + 700, 1);
  for (size_t offset = 0; offset < 16; ++offset) {
    // Every length up to 300, then steps of 37 up to 700, at each of 16 start offsets, so both
    // paths meet the reference on unaligned heads and tails.
    for (size_t n = 0; n <= 700; n += (n < 300 ? 1 : 37)) {
      const uint8_t* p = data.data() + offset;
      ASSERT_EQ(vesperkit_crc32_compute(p, n), crc32_bitwise(p, n)) << "offset " << offset << " length " << n;
    }
  }
  for (size_t n : {size_t(1) << 16, (size_t(1) << 20) + 13}) {
    const auto big = random_bytes(n, n);
    EXPECT_EQ(vesperkit_crc32_compute(big.data(), n), crc32_bitwise(big.data(), n)) << "length " << n;
  }
}

TEST_P(Crc32Test, ChainedUpdatesEqualOneShot) {
  const auto data = random_bytes(10000, 2);
  const uint32_t whole = vesperkit_crc32_compute(data.data(), data.size());
  for (const auto& plan : digest_test::split_plans()) {
    // Chaining starts from 0, the value an empty input gives.
    uint32_t crc = 0;
    digest_test::feed_in_pieces(data, plan, [&](const uint8_t* p, size_t n) { crc = vesperkit_crc32_update(crc, p, n); });
    EXPECT_EQ(crc, whole) << "first piece " << plan[0];
  }
  // Updating with zero bytes must leave the running value unchanged, even with a null pointer.
  EXPECT_EQ(vesperkit_crc32_update(0x12345678u, nullptr, 0), 0x12345678u);
}

INSTANTIATE_TEST_SUITE_P(Paths, Crc32Test, ::testing::Values(Path::Fast, Path::Portable), digest_test::path_name);

// The path comparisons above are only meaningful if forcing really switches.
TEST(DigestDispatch, ForcePortableTurnsOffEveryFastPath) {
  vesperkit_digest_force_portable(1);
  EXPECT_EQ(vesperkit_digest_fast_crc32(), 0);
  EXPECT_EQ(vesperkit_digest_fast_sha(), 0);
  vesperkit_digest_force_portable(0);
}

}  // namespace
