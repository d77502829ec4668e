/*
 * Checks the launcher's remembered window size in three ways: how one dimension text is parsed and
 * range-checked, where the size file sits beside a given settings path, and how that file is
 * written and read back. The fixture gives each I/O test a fresh scratch folder and a read()
 * helper that starts both values at zero and reads the file. When either dimension is missing or
 * out of range, read() gives the fallback 1100x880 for both together.
 */
#include "launcher/host/launcher_ng_capi.h"
#include "launcher/host/launcher_window_size.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowDimension, AcceptsOnlyInRangeNumbersWithTrailingWhitespace) {
  struct Case {
    const char* text;
    int value;
  };
  // Accepted values lie in 200..16384 and may have leading white space, a plus sign and trailing
  // white space. A unit suffix, a minus sign, inner spaces, an empty text or a number too long to
  // hold each give 0.
  const Case cases[] = {
      {"1600", 1600},   {"1600 ", 1600},   {"1600\r\n", 1600}, {"  +800\t", 800}, {"200", 200},
      {"16384", 16384}, {"199", 0},        {"16385", 0},       {"1600px", 0},    {"", 0},
      {"   ", 0},       {"-1600", 0},      {"99999999999999999999", 0},          {"16 00", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(launcher_window_dimension(c.text), c.value) << "[" << c.text << "]";
  EXPECT_EQ(launcher_window_dimension(nullptr), 0);
}

TEST(WindowSizeFile, LivesBesideTheSettingsFile) {
  EXPECT_EQ(launcher_window_size_path("launcher.ini"), "launcher-window.ini");
  EXPECT_EQ(launcher_window_size_path("cfg/launcher.ini"), "cfg/launcher-window.ini");
  EXPECT_EQ(launcher_window_size_path("a\\b/c\\launcher.ini"), "a\\b/c\\launcher-window.ini");
  EXPECT_EQ(launcher_window_size_path(""), "");
  EXPECT_EQ(launcher_window_size_path(nullptr), "");
  std::string deep(1004, 'd');
  EXPECT_EQ(launcher_window_size_path((deep + "/x.ini").c_str()), "");  // 1005 + 21 > 1024
  // 1002 folder bytes leave room for "/launcher-window.ini" and its terminator, where 1004 did
  // not.
  std::string fits(1002, 'd');
  EXPECT_EQ(launcher_window_size_path((fits + "/x.ini").c_str()), fits + "/launcher-window.ini");
}

class WindowSizeFileIo : public ::testing::Test {
 protected:
  lngtest::ScratchDir dir{"winsize"};
  std::string path = (dir / "launcher-window.ini").string();
  std::pair<int, int> read() {
    int w = 0, h = 0;
    std::string file = path;
    launcher_window_size_read(&file, &w, &h);
    EXPECT_EQ(file, path);  // readable or absent: the size may be written there
    return {w, h};
  }
};

TEST_F(WindowSizeFileIo, RoundTripAndExactBytes) {
  ASSERT_TRUE(launcher_window_size_write(path, 1280, 720));
  EXPECT_EQ(lngtest::read_file(path), "# Launcher dimensions in logical UI units.\nlogical_width=1280\nlogical_height=720\n");
  EXPECT_EQ(read(), std::make_pair(1280, 720));
}

TEST_F(WindowSizeFileIo, OneBadDimensionFallsBackForBoth) {
  EXPECT_EQ(read(), std::make_pair(1100, 880));  // no file
  lngtest::write_file(path, "logical_width=1600\r\nlogical_height=199\n");
  EXPECT_EQ(read(), std::make_pair(1100, 880));
  lngtest::write_file(path, "logical_width=1600\nlogical_height=900\nlogical_width=1700\n");
  EXPECT_EQ(read(), std::make_pair(1700, 900));  // later lines win
  lngtest::write_file(path, "logical_width=1600\n");
  EXPECT_EQ(read(), std::make_pair(1100, 880));
}

TEST_F(WindowSizeFileIo, WindowsBelowTheMinimumSizeAreNotRemembered) {
  ASSERT_TRUE(launcher_window_size_write(path, 1000, 800));
  // Each pair is below the 820x600 minimum in at least one dimension, so the write is refused and
  // the 1000x800 already saved stays readable.
  for (auto [w, h] : {std::pair{150, 800}, {420, 300}, {819, 700}, {1000, 599}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    EXPECT_FALSE(launcher_window_size_write(path, w, h));
    EXPECT_EQ(read(), std::make_pair(1000, 800));
  }
  EXPECT_TRUE(launcher_window_size_write(path, 820, 600));
  EXPECT_EQ(read(), std::make_pair(820, 600));
}

}  // namespace
