/*
 * Tests the keybinds file: the mapping between pad tokens and numeric codes, the defaults used
 * when the file gives nothing, how the reader treats case, whitespace, comments and unknown
 * entries, the exact text the writer produces, and what happens when the path is not a readable
 * regular file or cannot be written. Buttons take codes from 1, axis directions codes 100 to 111,
 * and 0 means unbound. Each ControlsFile test gets a scratch folder whose keybinds.ini does not
 * exist until the test makes it.
 */
#include "shell/app/controls.h"
#include "support/ordinary_user.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

using lngtest::read_file;
using lngtest::write_file;

class ControlsFile : public ::testing::Test {
 protected:
  lngtest::ScratchDir dir{"controls"};
  std::filesystem::path file = dir / "keybinds.ini";
};

TEST(PadTokens, CodesAndTokensRoundTrip) {
  struct Case {
    const char* token;
    uint32_t code;
  };
  // Button N is code N + 1, and each axis takes two codes from 100, minus then plus: leftx- is
  // 100, leftx+ is 101, and righttrigger+ ends the range at 111.
  const Case cases[] = {
      {"a", 1},           {"dpright", 15},   {"leftshoulder", 10}, {"button15", 16},
      {"button20", 21},   {"button98", 99},  {"leftx-", 100},      {"leftx+", 101},
      {"righty+", 107},   {"lefttrigger+", 109}, {"righttrigger+", 111},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(velm::pad_code(c.token), c.code) << c.token;
    EXPECT_EQ(velm::pad_token(c.code), c.token) << c.code;
  }
}

TEST(PadTokens, UnknownTokensAndCodesMeanNone) {
  // A token needs a known name or a number, and an axis needs its sign, so each of these reads as
  // unbound.
  for (const char* token : {"none", "None", "button", "", "+", "leftx", "leftz+", "trigger"}) {
    EXPECT_EQ(velm::pad_code(token), 0u) << token;
  }
  EXPECT_EQ(velm::pad_code("LeftShoulder"), 10u);  // tokens are read in any case
  // 0 and anything past 111 are written as "None".
  for (uint32_t code : {0u, 112u, 5000u}) EXPECT_EQ(velm::pad_token(code), "None") << code;
}

TEST_F(ControlsFile, MissingFileGivesDefaults) {
  velm::Controls c = velm::read_controls(file);
  velm::Controls d = velm::default_controls();
  // Comparing the raw bytes checks every key and pad slot at once.
  EXPECT_EQ(0, std::memcmp(&c, &d, sizeof c));
  // As the later tests use them, index 0 is up, 4 is a, 6 to 9 are x, y, l and r, and 11 is
  // select, in both arrays.
  EXPECT_EQ(c.keys[0], 82u);   // up = Up
  EXPECT_EQ(c.pads[11], 5u);   // select = back
}

TEST_F(ControlsFile, WritesTheExactFormat) {
  ASSERT_TRUE(velm::write_controls(file, velm::default_controls()));
  std::string text = read_file(file);
  // rfind from position 0 can only match at the start, so this checks that the file opens with
  // these header lines.
  EXPECT_EQ(text.rfind(
                "# Larkmoor Native controls, set in the launcher's Configure page.\n"
                "# [player1]: a keyboard key for each DS button, by SDL name.\n",
                0),
            0u);
  EXPECT_NE(text.find("# \"None\" leaves a button off. The game reads this when it starts.\n"
                      "\n[player1]\nup      = Up\n"),
            std::string::npos);
  EXPECT_NE(text.find("select  = Backspace\n\n[pad1]\n"), std::string::npos);
  EXPECT_NE(text.find("l       = leftshoulder\n"), std::string::npos);
  const std::string tail = "start   = start\nselect  = back\n";
  ASSERT_GE(text.size(), tail.size());
  // The file must end with the pad section's start and select lines and nothing after them.
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(ControlsFile, SectionsAndKeysIgnoreCase) {
  // The text mixes upper-case names, padding, a CRLF ending, a ';' comment, a line with no '=', an
  // unknown key and an unknown section.
  write_file(file,
             "[PLAYER1]\n"
             "  A = z  \r\n"
             "; a comment\n"
             "b\n"
             "unknown = Q\n"
             "[Pad1]\n"
             "x = LEFTX-\n"
             "y = button20\n"
             "l = button\n"
             "r = nonsense\n"
             "[other]\n"
             "up = Q\n");
  velm::Controls c = velm::read_controls(file);
  EXPECT_EQ(c.keys[4], 29u);    // a = Z (scancode 29)
  EXPECT_EQ(c.keys[5], 27u);    // b keeps its default: a line without "=" is ignored
  EXPECT_EQ(c.keys[0], 82u);    // [other] is ignored
  EXPECT_EQ(c.pads[6], 100u);
  EXPECT_EQ(c.pads[7], 21u);
  // "button" and "nonsense" unbind the button instead of leaving its default.
  EXPECT_EQ(c.pads[8], 0u);
  EXPECT_EQ(c.pads[9], 0u);
}

TEST_F(ControlsFile, LaterLineWinsAndUnknownKeyNameUnbinds) {
  // Up is given twice and the second line wins; an unknown key name gives 0, not the default.
  write_file(file, "[player1]\nup = W\nup = E\ndown = NoSuchKey\n");
  velm::Controls c = velm::read_controls(file);
  EXPECT_EQ(c.keys[0], 8u);  // E
  EXPECT_EQ(c.keys[1], 0u);
}

TEST_F(ControlsFile, OnlyPadSectionKeepsDefaultKeysAndWritesThem) {
  write_file(file, "[pad1]\nup = a\n");
  // The file has no [player1], yet the default keys are written and read back.
  velm::Controls c = velm::read_controls(file);
  ASSERT_TRUE(velm::write_controls(file, c));
  velm::Controls again = velm::read_controls(file);
  EXPECT_EQ(again.keys[0], 82u);
  EXPECT_EQ(again.pads[0], 1u);
}

TEST_F(ControlsFile, UnnamedKeyCodeIsWrittenAsNone) {
  velm::Controls c = velm::default_controls();
  c.keys[2] = 0x1FF;  // inside SDL's range but without a name
  c.keys[3] = 100000; // outside it
  ASSERT_TRUE(velm::write_controls(file, c));
  std::string text = read_file(file);
  // Both codes come out as None, and None reads back as 0.
  EXPECT_NE(text.find("left    = None\nright   = None\n"), std::string::npos);
  velm::Controls back = velm::read_controls(file);
  EXPECT_EQ(back.keys[2], 0u);
  EXPECT_EQ(back.keys[3], 0u);
}

TEST_F(ControlsFile, EveryDefinedPadCodeSurvivesWriteAndRead) {
  // Codes 0 to 111 are every value the reader accepts; each is put in all twelve pad slots and
  // must survive a write and a read.
  for (uint32_t code = 0; code <= 111; ++code) {
    velm::Controls c = velm::default_controls();
    for (auto& p : c.pads) p = code;
    ASSERT_TRUE(velm::write_controls(file, c));
    velm::Controls back = velm::read_controls(file);
    for (auto p : back.pads) ASSERT_EQ(p, code);
  }
}

// Button N is code N + 1 whatever its spelling; a named button writes back
// by its name. A number that overflows or would be an axis code leaves the
// button unbound.
TEST(PadTokens, NumberedButtonsReadAsTheirButton) {
  const struct {
    const char* token;
    uint32_t code;
    const char* written;
  } cases[] = {{"button0", 1, "a"},         {"button3", 4, "y"},          {"button5", 6, "guide"},
               {"button14", 15, "dpright"}, {"button015", 16, "button15"}, {"BUTTON15", 16, "button15"},
               {"button98", 99, "button98"}};
  for (const auto& c : cases) {
    EXPECT_EQ(velm::pad_code(c.token), c.code) << c.token;
    EXPECT_EQ(velm::pad_token(c.code), c.written) << c.token;
  }
  // These fail because the number overflows, because button99 would be code 100 (an axis), or
  // because a sign, a space or a trailing character surrounds the digits.
  for (const char* token : {"button2147483647", "button4294967296", "button99999999999999999999", "button99",
                            "button100", "button-1", "button+20", "button 20", "button20x"}) {
    EXPECT_EQ(velm::pad_code(token), 0u) << token;
  }
}

TEST_F(ControlsFile, KeyCodesThatReadBackAsAnotherKeyAreNone) {
  velm::Controls c = velm::default_controls();
  c.keys[0] = 158;  // Return2: SDL names it "Return", which reads as 40
  ASSERT_TRUE(velm::write_controls(file, c));
  EXPECT_NE(read_file(file).find("up      = None\n"), std::string::npos);
  EXPECT_EQ(velm::read_controls(file).keys[0], 0u);
  // button2147483647 would need code 2147483648, one past the largest 32-bit signed value, and the
  // reader gives 0 for it.
  write_file(file, "[player1]\nup = Return\n[pad1]\nup = button2147483647\n");
  velm::Controls back = velm::read_controls(file);
  EXPECT_EQ(back.keys[0], 40u);
  EXPECT_EQ(back.pads[0], 0u);
}

// Only a regular file is read, and nothing is waited for: what stands in the
// file's place gives the defaults, but it is there, so it is never "absent"
// (which would let the start-up write the defaults over it).
TEST_F(ControlsFile, WhatCannotBeReadIsNeverAbsent) {
  const velm::Controls d = velm::default_controls();
  // A folder stands where one keybinds.ini should be, a FIFO where the other is, and a third file
  // is made unreadable with mode 0.
  std::filesystem::create_directories(dir / "folder" / "keybinds.ini");
  ASSERT_EQ(mkfifo((dir / "keybinds.ini").c_str(), 0644), 0);
  lngtest::write_file(dir / "owned" / "keybinds.ini", "[player1]\nup = W\n");
  ASSERT_EQ(chmod((dir / "owned" / "keybinds.ini").c_str(), 0), 0);
  alarm(60);  // a read that waits for the FIFO's writer ends the test here
  for (const std::filesystem::path& p : {dir / "keybinds.ini", dir / "folder" / "keybinds.ini"}) {
    PlatformRead how;
    velm::Controls c = velm::read_controls(p, &how);
    EXPECT_EQ(0, std::memcmp(&c, &d, sizeof c)) << p;
    EXPECT_EQ(how.status, PLATFORM_READ_NOT_REGULAR) << p;
  }
  alarm(0);
  // The write refuses to replace the FIFO and reports failure.
  EXPECT_FALSE(velm::write_controls(file, d));  // the user's FIFO stays
  EXPECT_TRUE(std::filesystem::is_fifo(file));
  EXPECT_TRUE(lngtest::as_ordinary_user(dir / "owned", [&] {
    PlatformRead how;
    velm::Controls c = velm::read_controls(dir / "owned" / "keybinds.ini", &how);
    // "Permission denied" is the system's text for EACCES; the controls must still be the
    // defaults.
    return how.status == PLATFORM_READ_FAILED && how.reason == "Permission denied" &&
           std::memcmp(&c, &d, sizeof c) == 0;
  }));
  PlatformRead how;
  velm::read_controls(dir / "missing.ini", &how);
  // Only a path with nothing at it counts as absent.
  EXPECT_TRUE(how.absent());
}

TEST_F(ControlsFile, ReadOnlyFileIsNotReplaced) {
  write_file(file, "[player1]\nup = W\n");
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  // The folder is writable, so a write that renamed a new file over this one could succeed; the
  // file's own read-only mode must stop it.
  EXPECT_FALSE(velm::write_controls(file, velm::default_controls()));
  EXPECT_EQ(read_file(file), "[player1]\nup = W\n");
}

TEST_F(ControlsFile, WriteFailureLeavesNoPartialFile) {
  std::filesystem::create_directories(file);  // a folder where the file should be
  EXPECT_FALSE(velm::write_controls(file, velm::default_controls()));
  EXPECT_TRUE(std::filesystem::is_directory(file));
  int leftovers = 0;
  // Counts every entry except the folder itself, so any temporary file left behind shows up.
  for (auto& e : std::filesystem::directory_iterator(dir.path())) leftovers += e.path() != file;
  EXPECT_EQ(leftovers, 0);
}

}  // namespace
