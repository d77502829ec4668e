#include "launcher/host/launcher_ini_edit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_support.h"

namespace {

class IniEditTest : public ::testing::Test {
 protected:
  lngtest::ScratchDir dir{"lng-ini"};
  std::string path = (dir / "config.ini").string();

  std::string edit(const std::string& before, const char* section, const char* key, const char* value) {
    lngtest::write_file(path, before);
    EXPECT_TRUE(launcher_ini_write_key(path.c_str(), section, key, value));
    return lngtest::read_file(path);
  }
};

TEST_F(IniEditTest, KeyWriterCases) {
  struct Case {
    const char* what;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  } cases[] = {
      {"replace, other case", "; top\n[keymap]\npause = P # old\nReset=Ctrl+R\n", "KeyMap", "Pause", "None",
       "; top\n[keymap]\nPause = None\nReset=Ctrl+R\n"},
      {"commented line taken", "[KeyMap]\n#  Turbo = Tab\nReset = R\n", "KeyMap", "Turbo", "Tab",
       "[KeyMap]\nTurbo = Tab\nReset = R\n"},
      {"inserted after last non-empty line", "[A]\nx = 1\n\n\n[B]\ny = 2\n", "a", "z", "3",
       "[A]\nx = 1\nz = 3\n\n\n[B]\ny = 2\n"},
      {"same key in another section untouched", "[A]\nk = 1\n[B]\nk = 2\n", "B", "k", "9", "[A]\nk = 1\n[B]\nk = 9\n"},
      {"section appended after an empty line", "[A]\nx = 1\n", "KeyMap", "Pause", "P",
       "[A]\nx = 1\n\n[KeyMap]\nPause = P\n"},
      {"no second empty line", "[A]\nx = 1\n\n", "S", "k", "v", "[A]\nx = 1\n\n[S]\nk = v\n"},
      {"CRLF read, LF written", "[A]\r\nx = 1\r\n", "A", "x", "2", "[A]\nx = 2\n"},
      {"prefix of a longer key is not the key", "[A]\nPauseDimmed = P\n", "A", "Pause", "Q",
       "[A]\nPauseDimmed = P\nPause = Q\n"},
      {"line breaks in a value become spaces", "[A]\n", "A", "Name", "Pad\r\nX\x01", "[A]\nName = Pad  X \n"},
      {"C1 controls and bytes that are not UTF-8 become spaces too", "[A]\n", "A", "Name", "Pad\xC2\x85X\xE9 \xC3\xA9",
       "[A]\nName = Pad X  \xC3\xA9\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(edit(c.before, c.section, c.key, c.value), c.after) << c.what;
}

TEST_F(IniEditTest, MissingFileBecomesTwoLines) {
  ASSERT_TRUE(launcher_ini_write_key(path.c_str(), "KeyMap", "Pause", "P"));
  EXPECT_EQ(lngtest::read_file(path), "[KeyMap]\nPause = P\n");
}

TEST_F(IniEditTest, BatchWritesOnceAndKeepsForeignLines) {
  lngtest::write_file(path, "# mine\n[Graphics]\nCustom = yes\n");
  LauncherIniEdit e;
  std::string error;
  ASSERT_TRUE(e.load(path, &error));
  e.set("Graphics", "WindowScale", "3");
  e.set("Sound", "Volume", "80");
  // Nothing reaches the disk until save.
  EXPECT_EQ(lngtest::read_file(path), "# mine\n[Graphics]\nCustom = yes\n");
  ASSERT_TRUE(e.save(&error));
  EXPECT_EQ(lngtest::read_file(path), "# mine\n[Graphics]\nCustom = yes\nWindowScale = 3\n\n[Sound]\nVolume = 80\n");
}

TEST_F(IniEditTest, UnreadableFileIsNeverReplaced) {
  if (geteuid() == 0) {
    // root reads anything: a folder in the file's place is unreadable as a file.
    std::filesystem::create_directories(path);
  } else {
    lngtest::write_file(path, "[A]\nkeep = 1\n");
    chmod(path.c_str(), 0);
  }
  EXPECT_FALSE(launcher_ini_write_key(path.c_str(), "A", "k", "v"));
  std::string text, error;
  EXPECT_EQ(launcher_read_whole_file(path, &text, &error), LauncherWholeFile::kUnreadable);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(launcher_read_whole_file((dir / "none.ini").string(), &text, &error), LauncherWholeFile::kMissing);
}

}  // namespace
