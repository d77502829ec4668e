/*
 * Builds a blank memory-card image in memory and on disk, and counts the blocks its directory
 * marks as used. fresh() gives the formatted image that every test starts from or compares
 * against. The layout checks walk it in 128-byte frames: frame 0, directory frames 1 to 15, frames
 * 16 to 35, zeroed frames up to 62, and frame 63 as a copy of frame 0.
 */
#include "util/memcard_format.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes fresh() {
  Bytes card(VESPERKIT_MEMCARD_SIZE);
  vesperkit_memcard_format_image(card.data());
  return card;
}

TEST(Memcard, EmptyCardLayout) {
  Bytes c = fresh();
  EXPECT_EQ(c[0], 'M');
  EXPECT_EQ(c[1], 'C');
  EXPECT_EQ(c[127], 0x0E);
  for (int f = 1; f <= 15; ++f) {
    const uint8_t* d = c.data() + f * 128;
    EXPECT_EQ(d[0], 0xA0) << f;
    EXPECT_EQ(d[8], 0xFF);
    EXPECT_EQ(d[9], 0xFF);
    EXPECT_EQ(d[127], 0xA0) << f;  // 0xA0 ^ 0xFF ^ 0xFF
  }
  for (int f = 16; f <= 35; ++f) {
    const uint8_t* d = c.data() + f * 128;
    EXPECT_EQ(d[0] & d[1] & d[2] & d[3], 0xFF);
    EXPECT_EQ(d[4] | d[5] | d[6] | d[7], 0);
    EXPECT_EQ(d[127], 0);
  }
  for (int i = 36 * 128; i < 63 * 128; ++i) ASSERT_EQ(c[i], 0) << i;
  EXPECT_TRUE(std::equal(c.begin(), c.begin() + 128, c.begin() + 63 * 128));
  // From byte 8192, that is after 64 frames of 128 bytes, every byte is 0xFF.
  for (size_t i = 8192; i < c.size(); ++i) ASSERT_EQ(c[i], 0xFF) << i;
  EXPECT_EQ(vesperkit_memcard_blocks_used(c.data(), c.size()), 0);
}

// The three save states count and the deleted 0xA1 does not, so the total is 3; a size one byte
// short, a damaged magic or a null image give -1.
TEST(Memcard, BlocksUsedCountsDirectoryStates) {
  Bytes c = fresh();
  c[1 * 128] = 0x51;  // first block of a save
  c[2 * 128] = 0x52;  // middle
  c[3 * 128] = 0x53;  // last
  c[4 * 128] = 0xA1;  // deleted, free again
  EXPECT_EQ(vesperkit_memcard_blocks_used(c.data(), c.size()), 3);
  EXPECT_EQ(vesperkit_memcard_blocks_used(c.data(), c.size() - 1), -1);
  c[0] = 'X';
  EXPECT_EQ(vesperkit_memcard_blocks_used(c.data(), c.size()), -1);
  EXPECT_EQ(vesperkit_memcard_blocks_used(nullptr, VESPERKIT_MEMCARD_SIZE), -1);
}

// Formatting overwrites the old file with exactly the bytes of fresh(); an empty path, a null path
// or a directory that does not exist give -1.
TEST(Memcard, FileIsWrittenWholeAndReplacesAnOldOne) {
  lngtest::ScratchDir dir;
  std::string path = (dir / "card.mcr").string();
  lngtest::write_file(path, "old contents");
  ASSERT_EQ(vesperkit_memcard_format_file(path.c_str()), 0);
  std::string got = lngtest::read_file(path);
  Bytes want = fresh();
  EXPECT_EQ(Bytes(got.begin(), got.end()), want);
  EXPECT_EQ(vesperkit_memcard_format_file(""), -1);
  EXPECT_EQ(vesperkit_memcard_format_file(nullptr), -1);
  EXPECT_EQ(vesperkit_memcard_format_file((dir / "missing" / "card.mcr").string().c_str()), -1);
}

}  // namespace
