/*
 * Tests launcher_ini_write_key, which changes one key in an INI file, and LauncherIniEdit, which
 * loads a file, collects set calls and writes them in a single save. The cases cover section and
 * key names matching regardless of case, the last of several duplicate lines or section blocks
 * being the one changed, and a commented-out line being reused. New keys go after a section's last
 * non-empty line, and new sections are appended after one empty line. Output uses LF line endings,
 * and line breaks and bytes that are not UTF-8 in a value become spaces. Files that cannot be read
 * are refused and left in place.
 */
#include "launcher/host/launcher_ini_edit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/ordinary_user.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

class IniEditTest : public ::testing::Test {
 protected:
  lngtest::ScratchDir dir{"lng-ini"};
  std::string path = (dir / "config.ini").string();

  // The file is rewritten from the given text for each call, and the whole result is returned so a
  // test checks that every untouched line survives exactly.
  std::string edit(const std::string& before, const char* section, const char* key, const char* value) {
    lngtest::write_file(path, before);
    EXPECT_TRUE(launcher_ini_write_key(path.c_str(), section, key, value));
    return lngtest::read_file(path);
  }
};

// In "replace, other case" the line takes the caller's key spelling and loses its "# old" comment.
// In "commented line taken" a "#  Turbo" line becomes the live key. A header without "]" names no
// section, so its lines count as lines before any header.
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
      {"CRs ending a line or the text end it", "[A]\nx = 1\r\r\n[B]\r\r", "C", "k", "v",
       "[A]\nx = 1\n[B]\n\n[C]\nk = v\n"},
      {"prefix of a longer key is not the key", "[A]\nPauseDimmed = P\n", "A", "Pause", "Q",
       "[A]\nPauseDimmed = P\nPause = Q\n"},
      {"line breaks in a value become spaces", "[A]\n", "A", "Name", "Pad\r\nX\x01", "[A]\nName = Pad  X \n"},
      // Readers take a key's last line: the writer changes that one.
      {"duplicate key: the last line", "[A]\nk = 1\nx = 0\nk = 2\n", "A", "k", "9", "[A]\nk = 1\nx = 0\nk = 9\n"},
      {"section twice: the key in the later block", "[A]\nk = 1\n[B]\ny = 2\n[a]\nk = 3\n", "A", "k", "9",
       "[A]\nk = 1\n[B]\ny = 2\n[a]\nk = 9\n"},
      {"section twice, key only in the first", "[A]\nk = 1\n[B]\ny = 2\n[A]\nz = 3\n", "A", "k", "9",
       "[A]\nk = 9\n[B]\ny = 2\n[A]\nz = 3\n"},
      {"section twice, a new key goes to the later block", "[A]\nx = 1\n[B]\n[A]\nz = 3\n", "A", "k", "9",
       "[A]\nx = 1\n[B]\n[A]\nz = 3\nk = 9\n"},
      {"flat file, duplicate key", "k=1\nk=2\n[S]\nk=3\n", "", "k", "9", "k=1\nk = 9\n[S]\nk=3\n"},
      // A header without "]" names no section for the readers: the lines under
      // it, like those under "[]", belong with the lines before any header.
      {"unclosed header is not the section", "[A\nk = 1\n", "A", "k", "9", "[A\nk = 1\n\n[A]\nk = 9\n"},
      {"unclosed header ends a section", "[A]\nk = 1\n[B\nk = 2\n", "A", "k", "9", "[A]\nk = 9\n[B\nk = 2\n"},
      {"flat keys after an empty or unclosed header", "k=1\n[S]\nk=2\n[]\nk=3\n[x\ny=4\n", "", "k", "9",
       "k=1\n[S]\nk=2\n[]\nk = 9\n[x\ny=4\n"},
      {"flat key new after an unclosed header", "[S]\nk=2\n[x\ny=4\n", "", "k", "9", "[S]\nk=2\n[x\ny=4\nk = 9\n"},
      // The readers skip CR, VT and FF around a line or a name like blanks.
      {"header after a form feed", "[A]\nx = 1\n\x0b[B]\nk = 2\n", "A", "k", "9",
       "[A]\nx = 1\nk = 9\n\x0b[B]\nk = 2\n"},
      {"key after a form feed or before a CR", "[A]\n#k = 0\n[A]\n\x0ck = 1\nx\r= 2\n", "A", "k", "9",
       "[A]\n#k = 0\n[A]\nk = 9\nx\r= 2\n"},
      {"key before a CR", "[A]\n#x = 0\nx\r= 2\n", "A", "x", "9", "[A]\n#x = 0\nx = 9\n"},
      {"C1 controls and bytes that are not UTF-8 become spaces too", "[A]\n", "A", "Name", "Pad\xC2\x85X\xE9 \xC3\xA9",
       "[A]\nName = Pad X  \xC3\xA9\n"},
  };
  // Cases are independent: each one starts from its own before-text.
  for (const Case& c : cases) EXPECT_EQ(edit(c.before, c.section, c.key, c.value), c.after) << c.what;
}

// Writing to a missing file creates it with no leading empty line.
TEST_F(IniEditTest, MissingFileBecomesTwoLines) {
  ASSERT_TRUE(launcher_ini_write_key(path.c_str(), "KeyMap", "Pause", "P"));
  EXPECT_EQ(lngtest::read_file(path), "[KeyMap]\nPause = P\n");
}

// set calls are only collected. The existing section gains its key at the end, and the new section
// is appended after one empty line.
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

// Whatever keeps a file from being read, its edits are refused and it stays.
TEST_F(IniEditTest, UnreadableFileIsNeverReplaced) {
  const std::string kept = "[A]\nkeep = 1\n";
  const fs::path owned = dir / "owned";
  fs::create_directories(owned / "folder.ini");
  ASSERT_EQ(mkfifo((owned / "fifo.ini").c_str(), 0644), 0);
  for (const char* name : {"locked.ini", "write-only.ini"}) lngtest::write_file(owned / name, kept);
  ASSERT_EQ(chmod((owned / "locked.ini").c_str(), 0), 0);
  ASSERT_EQ(chmod((owned / "write-only.ini").c_str(), 0200), 0);
  // The checks run as an ordinary user because a root process can read files whatever their mode
  // bits say.
  EXPECT_TRUE(lngtest::as_ordinary_user(owned, [&] {
    // The && chain stops at the first step that succeeds. It must refuse the single-key write,
    // fail the load with a non-empty error, and refuse a save after that failed load.
    bool refused = true;
    for (const char* name : {"folder.ini", "fifo.ini", "locked.ini", "write-only.ini"}) {
      const std::string file = (owned / name).string();
      LauncherIniEdit edit;
      std::string error;
      refused = refused && !launcher_ini_write_key(file.c_str(), "A", "k", "v") && !edit.load(file, &error) &&
                !error.empty() && !edit.save(&error);
    }
    return refused;
  }));
  // Afterwards each path is still the same kind of file with the same content, so no refused edit
  // replaced it.
  EXPECT_TRUE(fs::is_directory(owned / "folder.ini"));
  EXPECT_TRUE(fs::is_fifo(owned / "fifo.ini"));
  EXPECT_EQ(lngtest::read_file(owned / "locked.ini"), kept);
  EXPECT_EQ(lngtest::read_file(owned / "write-only.ini"), kept);
}

}  // namespace
