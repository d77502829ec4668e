/*
 * Tests vesperkit_digest_file against the in-memory CRC-32, SHA-1 and SHA-256 routines, using
 * files it writes to a scratch folder. The fixture makes one folder per test, named from the
 * test's name and the run's random seed; it removes any folder left by an earlier run and deletes
 * it afterwards. The tests cover sizes around the read chunk, filling only the digests asked for,
 * error text for files that cannot be opened and for bad flags, and cutting that text to the
 * caller's buffer.
 */
#include "util/digest_file.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "digest_test_support.h"
#include "util/crc32.h"
#include "util/sha1.h"
#include "util/sha256.h"

namespace {

namespace fs = std::filesystem;
using digest_test::hex;
using digest_test::random_bytes;

class DigestFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / (std::string("digest_file_test_") + info->name() + "_" +
                                        std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // Removing first means a folder left by a run with the same seed starts out empty.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(f.good());
    return p.string();
  }

  fs::path dir_;
};

TEST_F(DigestFileTest, MatchesBufferDigestsForEverySizeClass) {
  constexpr size_t chunk = VESPERKIT_DIGEST_FILE_CHUNK;
  // Sizes on each side of the chunk and past two chunks, so empty, partial, exact and multi-chunk
  // reads are each covered.
  const size_t sizes[] = {0, 1, 1000, chunk - 1, chunk, chunk + 1, 2 * chunk + 12345};
  for (size_t size : sizes) {
    SCOPED_TRACE("size " + std::to_string(size));
    // A seed of size + 7 gives each size its own data.
    const auto bytes = random_bytes(size, size + 7);
    const std::string path = write_file("f" + std::to_string(size), bytes);

    VesperkitFileDigests got;
    char error[256] = "";
    ASSERT_EQ(vesperkit_digest_file(path.c_str(), VESPERKIT_DIGEST_ALL, &got, error, sizeof error), 1) << error;

    uint8_t sha1[20], sha256[32];
    vesperkit_sha1_compute(bytes.data(), size, sha1);
    vesperkit_sha256_compute(bytes.data(), size, sha256);
    EXPECT_EQ(got.size, size);
    EXPECT_EQ(got.crc32, vesperkit_crc32_compute(bytes.data(), size));
    EXPECT_EQ(hex(got.sha1, 20), hex(sha1, 20));
    EXPECT_EQ(hex(got.sha256, 32), hex(sha256, 32));
  }
}

TEST_F(DigestFileTest, OnlyRequestedDigestsAreFilled) {
  const auto bytes = random_bytes(5000, 9);
  const std::string path = write_file("part", bytes);
  uint8_t sha1[20];
  vesperkit_sha1_compute(bytes.data(), bytes.size(), sha1);

  VesperkitFileDigests got;
  std::memset(&got, 0xAB, sizeof got);  // stale values must not survive
  ASSERT_EQ(vesperkit_digest_file(path.c_str(), VESPERKIT_DIGEST_SHA1, &got, nullptr, 0), 1);
  EXPECT_EQ(got.size, bytes.size());
  EXPECT_EQ(hex(got.sha1, 20), hex(sha1, 20));
  // crc32 and sha256 were not asked for, so they must come back as zero rather than keep the 0xAB
  // fill.
  EXPECT_EQ(got.crc32, 0u);
  EXPECT_EQ(hex(got.sha256, 32), std::string(64, '0'));
}

TEST_F(DigestFileTest, FailuresExplainThemselves) {
  const std::string missing = (dir_ / "no_such_file").string();
  VesperkitFileDigests got;
  char error[512] = "";
  EXPECT_EQ(vesperkit_digest_file(missing.c_str(), VESPERKIT_DIGEST_ALL, &got, error, sizeof error), 0);
  // The system's own words for "not found" (error 2 on every system).
  EXPECT_EQ(std::string(error), "cannot open " + missing + ": " + platform_error_text(ENOENT));

  // A folder is never opened as a file.
  error[0] = '\0';
  EXPECT_EQ(vesperkit_digest_file(dir_.string().c_str(), VESPERKIT_DIGEST_ALL, &got, error, sizeof error), 0);
  EXPECT_EQ(std::string(error).rfind("cannot open " + dir_.string() + ": ", 0), 0u) << error;

  const std::string present = write_file("present", {1, 2, 3});
  // 1u << 7 is a flag the call does not accept, so it must fail with an error text even though the
  // file exists.
  EXPECT_EQ(vesperkit_digest_file(present.c_str(), 1u << 7, &got, error, sizeof error), 0);
  EXPECT_NE(std::string(error), "");
}

TEST_F(DigestFileTest, ErrorTextIsTruncatedToTheBuffer) {
  const std::string missing = (dir_ / "no_such_file").string();
  VesperkitFileDigests got;
  char error[16];
  std::memset(error, '#', sizeof error);
  // Only 8 of the 16 bytes are offered: seven characters and the terminator fill them, and byte 8
  // must keep its '#'.
  EXPECT_EQ(vesperkit_digest_file(missing.c_str(), VESPERKIT_DIGEST_ALL, &got, error, 8), 0);
  EXPECT_STREQ(error, "cannot ");
  EXPECT_EQ(error[8], '#');
}

}  // namespace
