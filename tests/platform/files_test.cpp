#include "platform/platform.h"
#include "platform/platform_driver.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cerrno>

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

TEST(AtomicWrite, CreatesAndReplacesWithoutLeftovers) {
  lngtest::ScratchDir dir{"atomic"};
  ASSERT_TRUE(write(dir / "a.txt", "first version, long\n"));
  ASSERT_TRUE(write(dir / "a.txt", "second\n"));
  EXPECT_EQ(lngtest::read_file(dir / "a.txt"), "second\n");
  ASSERT_TRUE(write(dir / "empty", ""));
  EXPECT_EQ(fs::file_size(dir / "empty"), 0u);
  EXPECT_EQ(entries(dir.path()), 2u);
}

TEST(AtomicWrite, NonAsciiNamesAreTheNamesWritten) {
  lngtest::ScratchDir dir{"atomic"};
  fs::path name = lngtest::path_of("caf\xc3\xa9 \xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0.toml");
  ASSERT_TRUE(write(dir.path() / name, "one\n"));
  ASSERT_TRUE(write(dir.path() / name, "two\n"));
  EXPECT_EQ(lngtest::read_file(dir.path() / name), "two\n");
  EXPECT_EQ(entries(dir.path()), 1u);
  EXPECT_EQ(lngtest::utf8(fs::directory_iterator(dir.path())->path().filename()),
            lngtest::utf8(name));
}

TEST(AtomicWrite, FailureLeavesTheOldStateAndSaysWhy) {
  lngtest::ScratchDir dir{"atomic"};
  fs::create_directories(dir / "taken");
  lngtest::write_file(dir / "taken" / "inside", "x");
  int error = 0;
  EXPECT_FALSE(write(dir / "taken", "data", &error));
  EXPECT_NE(error, 0);
  EXPECT_EQ(lngtest::read_file(dir / "taken" / "inside"), "x");
  EXPECT_EQ(entries(dir.path()), 1u);
  error = 0;
  EXPECT_FALSE(write(dir / "no-folder" / "f", "data", &error));
  EXPECT_NE(error, 0);
}

// Under test the warning never opens a box: it goes to standard error.
TEST(MessageBox, UnderTestGoesToStandardError) {
  static bool s_box_shown = false;
  PlatformDriver fake = g_platform_native;
  fake.show_message_box = [](const std::string&, const std::string&) { return s_box_shown = true; };
  fake.env_get = [](const char* name) {
    return std::string(std::string(name) == "LNG_TEST_HIDDEN" ? "1" : "");
  };
  const PlatformDriver* previous = platform_set_driver(&fake);
  testing::internal::CaptureStderr();
  platform_message_box("Your settings couldn't be saved to settings.toml.");
  std::string err = testing::internal::GetCapturedStderr();
  platform_set_driver(previous);
  EXPECT_FALSE(s_box_shown);
  EXPECT_EQ(err, "Larkmoor Native: Your settings couldn't be saved to settings.toml.\n");
}

TEST(MessageBox, FallsBackToStandardErrorWhenNoBoxCanShow) {
  PlatformDriver fake = g_platform_native;
  fake.show_message_box = [](const std::string&, const std::string&) { return false; };
  fake.env_get = [](const char*) { return std::string(); };
  const PlatformDriver* previous = platform_set_driver(&fake);
  testing::internal::CaptureStderr();
  platform_message_box("line one\nline two");
  std::string err = testing::internal::GetCapturedStderr();
  platform_set_driver(previous);
  EXPECT_EQ(err, "Larkmoor Native: line one\nline two\n");
}

}  // namespace
