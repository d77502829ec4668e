// File services that behave the same on every system (the Windows build runs
// these under Wine): atomic replacement, names past ASCII, regular files only.
#include "platform/platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

namespace fs = std::filesystem;

bool write(const fs::path& path, const std::string& bytes, int* error = nullptr) {
  return platform_write_file_atomic(lngtest::utf8(path), bytes.data(), bytes.size(), error);
}

size_t entries(const fs::path& dir) {
  size_t n = 0;
  for (auto& e : fs::directory_iterator(dir)) n += !e.path().empty();
  return n;
}

TEST(AnySystemFiles, ReplacesWithoutLeftoversAndRefusesAFolder) {
  lngtest::ScratchDir dir{"atomic"};
  ASSERT_TRUE(write(dir / "a.txt", "first version, long\n"));
  ASSERT_TRUE(write(dir / "a.txt", "second\n"));
  EXPECT_EQ(lngtest::read_file(dir / "a.txt"), "second\n");
  fs::create_directories(dir / "taken");
  lngtest::write_file(dir / "taken" / "inside", "x");
  int error = 0;
  EXPECT_FALSE(write(dir / "taken", "data", &error));
  EXPECT_NE(error, 0);
  EXPECT_EQ(lngtest::read_file(dir / "taken" / "inside"), "x");
  error = 0;
  EXPECT_FALSE(write(dir / "no-folder" / "f", "data", &error));
  EXPECT_NE(error, 0);
  EXPECT_EQ(entries(dir.path()), 2u);
}

TEST(AnySystemFiles, NonAsciiNamesAreTheNamesWrittenAndRead) {
  lngtest::ScratchDir dir{"atomic"};
  const std::string name = "caf\xc3\xa9 \xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0.toml";
  fs::path path = dir.path() / lngtest::path_of(name);
  ASSERT_TRUE(write(path, "one\n"));
  ASSERT_TRUE(write(path, "two\n"));
  EXPECT_EQ(lngtest::read_file(path), "two\n");
  EXPECT_EQ(entries(dir.path()), 1u);
  EXPECT_EQ(lngtest::utf8(fs::directory_iterator(dir.path())->path().filename()), name);
  std::FILE* f = platform_open_regular_file(lngtest::utf8(path), nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(platform_stream_size(f), 4);
  std::fclose(f);
  f = platform_fopen(lngtest::utf8(path), "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

TEST(AnySystemFiles, OnlyRegularFilesOpenAndTheirIdentityHolds) {
  lngtest::ScratchDir dir{"regular"};
  lngtest::write_file(dir / "file.bin", "12345");
  int error = 0;
  EXPECT_EQ(platform_open_regular_file(lngtest::utf8(dir.path()), &error), nullptr);
  EXPECT_NE(error, 0);
  error = 0;
  EXPECT_EQ(platform_open_regular_file(lngtest::utf8(dir / "missing"), &error), nullptr);
  EXPECT_NE(error, 0);
  std::FILE* f = platform_open_regular_file(lngtest::utf8(dir / "file.bin"), &error);
  ASSERT_NE(f, nullptr);
  PlatformFileId a, b;
  ASSERT_TRUE(platform_file_identity(f, &a));
  std::fclose(f);
  EXPECT_EQ(a.size, 5u);
  f = platform_open_regular_file(lngtest::utf8(dir / "file.bin"), &error);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(platform_file_identity(f, &b));
  std::fclose(f);
  EXPECT_EQ(a.volume, b.volume);
  EXPECT_EQ(a.index, b.index);
  EXPECT_EQ(a.mtime_ns, b.mtime_ns);
}

TEST(AnySystemFiles, UserCacheFolderFollowsTheSystemsRules) {
  lngtest::ScratchDir dir{"cache-rules"};
  for (const LngtestCacheCase& c : lngtest_cache_cases(lngtest::utf8(dir.path()))) {
    std::vector<std::unique_ptr<lngtest::ScopedEnv>> env;
    for (const auto& [name, value] : c.env) {
      env.push_back(std::make_unique<lngtest::ScopedEnv>(name, value ? value->c_str() : nullptr));
    }
    EXPECT_EQ(platform_user_cache_folder(), c.folder) << c.what;
  }
}

}  // namespace
