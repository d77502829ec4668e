// File names the browser cannot show or hand on whole: names with control
// bytes and names that are not UTF-8, which only a POSIX system lets a folder
// hold. They are left out of the listing and the browser says so.
#include "launcher/ui/launcher_file_browser.h"
#include "launcher/ui/launcher_files.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> names(const std::vector<PickerEntry>& entries) {
  std::vector<std::string> out;
  for (const PickerEntry& e : entries) out.push_back(std::string(e.folder ? "[D]" : "") + e.name);
  return out;
}

class BrowserNames : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"ok.nds", "line\nbreak.nds", "bell\x07.nds", "caf\xE9.nds", "c1\xC2\x9B.nds",
                          "no\xC2\xA0" "break.nds", "caf\xC3\xA9.nds"}) {
      lngtest::write_file(dir / f, "x");
    }
    fs::create_directories(dir / "esc\x1B[2Jfolder");
    fs::create_directories(dir / "fine");
  }
  lngtest::ScratchDir dir{"browser-names"};
};

TEST_F(BrowserNames, NamesThatAreNoTextAreLeftOutAndCounted) {
  std::vector<PickerEntry> out;
  std::string unlisted;
  const char* patterns[] = {"*.nds"};
  ASSERT_TRUE(
      launcher_browser_list(lngtest::utf8(dir.path()).c_str(), LAUNCHER_PICK_OPEN, patterns, 1, &out, &unlisted));
  // A no-break space is a fine part of a file name.
  EXPECT_EQ(names(out), (std::vector<std::string>{"[D]fine", "caf\xC3\xA9.nds", "no\xC2\xA0" "break.nds", "ok.nds"}));
  EXPECT_EQ(unlisted.rfind("5 items here are not listed; the first: its name ", 0), 0u) << unlisted;

  // Only what would have been listed counts: choosing a folder, the files do not.
  ASSERT_TRUE(launcher_browser_list(lngtest::utf8(dir.path()).c_str(), LAUNCHER_PICK_FOLDER, nullptr, 0, &out,
                                    &unlisted));
  EXPECT_EQ(names(out), (std::vector<std::string>{"[D]fine"}));
  EXPECT_EQ(unlisted, "1 item here is not listed: its name holds a control character (U+001B).");
  ASSERT_TRUE(launcher_browser_list(lngtest::utf8(dir / "fine").c_str(), LAUNCHER_PICK_OPEN, nullptr, 0, &out,
                                    &unlisted));
  EXPECT_EQ(unlisted, "");
}

// The browser's record carries the note for the page; a name whose path
// would be too long to hand on is counted with the rest instead of vanishing.
TEST_F(BrowserNames, TheOpenBrowserShowsWhyNamesAreMissing) {
  fs::path deep = dir.path();
  while (lngtest::utf8(deep).size() + 205 < LAUNCHER_PICK_PATH_SIZE) deep /= std::string(200, 'd');
  lngtest::write_file(deep / (std::string(200, 'n') + ".nds"), "x");
  PickRequest r;
  const char* patterns[] = {"*.nds"};
  pick_request_init(&r, LAUNCHER_PICK_OPEN, "", patterns, 1, "");
  std::snprintf(r.start_path, sizeof r.start_path, "%s", lngtest::native(dir.path()).c_str());
  LauncherFileBrowser b{};
  launcher_browser_open(&b, &r, nullptr);
  launcher_browser_refresh(&b);
  EXPECT_EQ(std::string(b.unlisted).rfind("5 items here are not listed;", 0), 0u) << b.unlisted;
  launcher_browser_go(&b, lngtest::native(deep).c_str());
  launcher_browser_refresh(&b);
  EXPECT_EQ(std::string(b.unlisted).rfind("1 item here is not listed: its path is ", 0), 0u) << b.unlisted;
  launcher_browser_go(&b, lngtest::native(dir / "fine").c_str());
  launcher_browser_refresh(&b);
  EXPECT_STREQ(b.unlisted, "");
}

}  // namespace
