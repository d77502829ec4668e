/*
 * Checks the SHA-1 and SHA-256 routines against fixed known answers and against themselves.
 * ShaTest runs once for each path, Fast and Portable. It compares one-shot digests to the table,
 * and also to the same data fed through init, update and final in pieces. ShaPathAgreement runs
 * only where vesperkit_digest_fast_sha reports support. It sets vesperkit_digest_force_portable to
 * 0 and then 1 between computations and compares the results, including one stream whose updates
 * alternate between paths. A last test pins the exact text layout of vesperkit_sha1_hex.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "digest_test_support.h"
#include "util/cpu_features.h"
#include "util/sha1.h"
#include "util/sha256.h"

namespace {

using digest_test::hex;
using digest_test::Path;
using digest_test::random_bytes;

// Formats through vesperkit_sha1_hex rather than hex(), so the known-answer checks also cover that
// formatter; the buffer holds 40 hex digits plus the terminating NUL.
std::string sha1_of(const void* p, size_t n) {
  uint8_t d[20];
  vesperkit_sha1_compute(p, n, d);
  char text[41];
  vesperkit_sha1_hex(d, text);
  return text;
}

std::string sha256_of(const void* p, size_t n) {
  uint8_t d[32];
  vesperkit_sha256_compute(p, n, d);
  return hex(d, sizeof d);
}

class ShaTest : public digest_test::PathTest {
 protected:
  void SetUp() override { select_path(vesperkit_digest_fast_sha, "the SHA extensions"); }
};

TEST_P(ShaTest, KnownAnswers) {
  const struct {
    std::string input;
    const char* sha1;
    const char* sha256;
  } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      // Around the padding boundaries: the length field fits in the last
      // block up to 55 bytes; from 56 it needs another block.
      {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a",
       "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699",
       "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(63, 'a'), "03f09f5b158a7a8cdad920bddc29b81c18a551f5",
       "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d",
       "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(65, 'a'), "11655326c708d70319be2610e8a57d9a5b959d3b",
       "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
      {std::string(119, 'a'), "ee971065aaa017e0632a8ca6c77bb3bf8b1dfc56",
       "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {std::string(120, 'a'), "f34c1488385346a55709ba056ddd08280dd4c6d6",
       "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    // Labels each failure with the input length, since most inputs are runs of 'a' told apart only
    // by their size.
    SCOPED_TRACE("length " + std::to_string(c.input.size()));
    EXPECT_EQ(sha1_of(c.input.data(), c.input.size()), c.sha1);
    EXPECT_EQ(sha256_of(c.input.data(), c.input.size()), c.sha256);
  }
  // A null pointer with length zero must hash exactly like the empty string, so callers need not
  // supply a buffer for empty input.
  EXPECT_EQ(sha1_of(nullptr, 0), cases[0].sha1);
  EXPECT_EQ(sha256_of(nullptr, 0), cases[0].sha256);
}

TEST_P(ShaTest, SplitUpdatesEqualOneShot) {
  // 5000 bytes span many 64-byte blocks, so every split plan crosses block boundaries at different
  // offsets within a piece.
  const auto data = random_bytes(5000, 3);
  const std::string sha1_whole = sha1_of(data.data(), data.size());
  const std::string sha256_whole = sha256_of(data.data(), data.size());
  for (const auto& plan : digest_test::split_plans()) {
    SCOPED_TRACE("first piece " + std::to_string(plan[0]));
    VesperkitSha1Ctx c1;
    VesperkitSha256Ctx c256;
    // Each plan gets fresh contexts, and both digests are updated from the same callback so they
    // see identical pieces.
    vesperkit_sha1_init(&c1);
    vesperkit_sha256_init(&c256);
    digest_test::feed_in_pieces(data, plan, [&](const uint8_t* p, size_t n) {
      vesperkit_sha1_update(&c1, p, n);
      vesperkit_sha256_update(&c256, p, n);
    });
    uint8_t d1[20], d256[32];
    vesperkit_sha1_final(&c1, d1);
    vesperkit_sha256_final(&c256, d256);
    EXPECT_EQ(hex(d1, 20), sha1_whole);
    EXPECT_EQ(hex(d256, 32), sha256_whole);
  }
}

// Runs every TEST_P above once for each path; path_name supplies the readable suffix in the test
// name.
INSTANTIATE_TEST_SUITE_P(Paths, ShaTest, ::testing::Values(Path::Fast, Path::Portable), digest_test::path_name);

// Compares the two paths directly on inputs no table above covers.
class ShaPathAgreement : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the fast path, both computations in expect_same would take the same code, so the
    // comparison would prove nothing.
    if (!vesperkit_digest_fast_sha()) GTEST_SKIP() << "CPU lacks the SHA extensions";
  }
  // Clears the override after each test so later tests do not inherit the portable setting.
  void TearDown() override { vesperkit_digest_force_portable(0); }

  static void expect_same(const uint8_t* p, size_t n) {
    // Hashes once with the flag at 0 and once at 1, then compares, reporting the length that
    // disagreed.
    vesperkit_digest_force_portable(0);
    const std::string fast1 = sha1_of(p, n), fast256 = sha256_of(p, n);
    vesperkit_digest_force_portable(1);
    EXPECT_EQ(fast1, sha1_of(p, n)) << "SHA-1 length " << n;
    EXPECT_EQ(fast256, sha256_of(p, n)) << "SHA-256 length " << n;
  }
};

TEST_F(ShaPathAgreement, EveryLengthAndAlignment) {
  const auto data = random_bytes(16 + 300, 4);
  // Offsets 0, 3, 6, 9, 12 and 15 shift the start against word alignment; the buffer is 16 + 300
  // bytes, so offset 15 with length 300 ends at byte 315, still inside.
  for (size_t offset = 0; offset < 16; offset += 3)
    for (size_t n = 0; n <= 300; ++n) expect_same(data.data() + offset, n);
  // Lengths just past 4 KiB, 64 KiB and 1 MiB, each read from byte 1 of an n + 1 buffer so the
  // start is misaligned; the length also serves as the random seed.
  for (size_t n : {size_t(4096) + 1, size_t(65536) + 31, (size_t(1) << 20) + 5}) {
    const auto big = random_bytes(n + 1, n);
    expect_same(big.data() + 1, n);
  }
}

// Both paths must keep the context's state words in the same order, or a
// stream could not continue on the other one.
TEST_F(ShaPathAgreement, StreamMaySwitchPathBetweenUpdates) {
  const auto data = random_bytes(3000, 5);
  // The reference digests come from the portable path alone.
  vesperkit_digest_force_portable(1);
  const std::string sha1_whole = sha1_of(data.data(), data.size());
  const std::string sha256_whole = sha256_of(data.data(), data.size());

  VesperkitSha1Ctx c1;
  VesperkitSha256Ctx c256;
  vesperkit_sha1_init(&c1);
  vesperkit_sha256_init(&c256);
  int turn = 0;
  // turn++ % 2 passes 0 for the first piece, 1 for the second and so on, so consecutive updates
  // alternate paths on the same contexts.
  digest_test::feed_in_pieces(data, {200, 77, 128}, [&](const uint8_t* p, size_t n) {
    vesperkit_digest_force_portable(turn++ % 2);
    vesperkit_sha1_update(&c1, p, n);
    vesperkit_sha256_update(&c256, p, n);
  });
  uint8_t d1[20], d256[32];
  vesperkit_sha1_final(&c1, d1);
  vesperkit_sha256_final(&c256, d256);
  EXPECT_EQ(hex(d1, 20), sha1_whole);
  EXPECT_EQ(hex(d256, 32), sha256_whole);
}

TEST(Sha1Hex, LowerCaseHighNibbleFirstAndTerminated) {
  uint8_t digest[20];
  // Bytes i * 0x1F + 0x0A wrap in uint8_t: i = 0 gives 0x0a, i = 1 gives 0x29 and i = 19 gives 599
  // - 512 = 0x57, matching the first and last digits expected below.
  for (int i = 0; i < 20; ++i) digest[i] = static_cast<uint8_t>(i * 0x1F + 0x0A);
  char text[42];
  // The 42-byte buffer filled with '#' holds the 40 digits, the NUL at index 40 and one sentinel
  // byte at index 41.
  std::memset(text, '#', sizeof text);
  vesperkit_sha1_hex(digest, text);
  EXPECT_STREQ(text, "0a29486786a5c4e30221405f7e9dbcdbfa193857");
  EXPECT_EQ(text[41], '#');  // nothing written past the NUL
}

}  // namespace
