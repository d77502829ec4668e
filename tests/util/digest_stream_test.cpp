// Two-core streaming digests give exactly the one-shot digests, at every
// chunk boundary, for every combination asked for, and stop on a short read.
#include "util/digest_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "digest_test_support.h"
#include "util/crc32.h"
#include "util/sha1.h"
#include "util/sha256.h"

namespace {

using digest_test::random_bytes;

// Holds an anonymous file from std::tmpfile and closes it on destruction; f stays null when
// tmpfile fails, which the first test asserts against.
struct TempFile {
  std::FILE* f = std::tmpfile();
  ~TempFile() {
    if (f) std::fclose(f);
  }
};

TEST(DigestStream, MatchesOneShotDigestsAcrossChunkBoundaries) {
  const size_t chunk = VESPERKIT_DIGEST_FILE_CHUNK;
  // Sizes around the read chunk: none, one short of it, exactly it, one past it, a whole multiple,
  // and 7 chunks plus a 13-byte tail.
  for (size_t size : {size_t(0), size_t(1), chunk - 1, chunk, chunk + 1, 3 * chunk, 7 * chunk + 13}) {
    SCOPED_TRACE(size);
    // The five extra leading bytes are the part skipped by the seek below; seeding with the size
    // keeps each case's bytes repeatable.
    const auto bytes = random_bytes(size + 5, static_cast<unsigned>(size));
    TempFile file;
    ASSERT_NE(file.f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.f), bytes.size());
    // Every digest, SHA-1 alone, and CRC-32 with SHA-256: digests not asked for must come back
    // zero, which the zero-filled expected arrays and the 0u check enforce.
    for (unsigned which : {unsigned(VESPERKIT_DIGEST_ALL), unsigned(VESPERKIT_DIGEST_SHA1),
                           unsigned(VESPERKIT_DIGEST_CRC32 | VESPERKIT_DIGEST_SHA256)}) {
      // Starting at byte 5 checks that the current position is where reading begins.
      ASSERT_EQ(std::fseek(file.f, 5, SEEK_SET), 0);
      VesperkitFileDigests d;
      ASSERT_EQ(vesperkit_digest_stream(file.f, size, which, &d), 1);
      EXPECT_EQ(d.size, size);
      const uint8_t* data = bytes.data() + 5;
      uint8_t sha1[20] = {}, sha256[32] = {};
      if (which & VESPERKIT_DIGEST_SHA1) vesperkit_sha1_compute(data, size, sha1);
      if (which & VESPERKIT_DIGEST_SHA256) vesperkit_sha256_compute(data, size, sha256);
      EXPECT_EQ(d.crc32, (which & VESPERKIT_DIGEST_CRC32) ? vesperkit_crc32_compute(data, size) : 0u);
      EXPECT_EQ(0, std::memcmp(d.sha1, sha1, 20));
      EXPECT_EQ(0, std::memcmp(d.sha256, sha256, 32));
    }
  }
}

// Asking for one byte more than the file holds, passing no stream, or a which mask of 0x80 each
// return 0.
TEST(DigestStream, ShortReadFails) {
  const auto bytes = random_bytes(2 * VESPERKIT_DIGEST_FILE_CHUNK + 100, 3);
  TempFile file;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.f), bytes.size());
  std::rewind(file.f);
  VesperkitFileDigests d;
  EXPECT_EQ(vesperkit_digest_stream(file.f, bytes.size() + 1, VESPERKIT_DIGEST_ALL, &d), 0);
  EXPECT_EQ(vesperkit_digest_stream(nullptr, 1, VESPERKIT_DIGEST_ALL, &d), 0);
  EXPECT_EQ(vesperkit_digest_stream(file.f, 1, 0x80, &d), 0);
}

}  // namespace
