#include "launcher/input/pad_binds.h"

#include <SDL3/SDL_gamepad.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/host/launcher_ini_edit.h"
#include "test_support.h"

namespace {

// A made-up console: four directions, two face buttons and a stick half.
const char* const kKeys[] = {"up", "down", "left", "right", "jump", "fire", "aim_up"};
const char* const kDefaults[] = {"dpup", "dpdown", "dpleft", "dpright", "a", "", "lefty-"};
const char* const kLegacy[] = {"old_"};
const VkPadSpec kSpec = {kKeys, kDefaults, 7, 0, 4, 20, 0, "# Made-up pad profiles\n\n", kLegacy, 1};
const VkPadSpec kOtherSpec = {kKeys, kDefaults, 2, 0, 0, 5, 4, "", nullptr, 0};

std::string label(const char* path, const char* guid, int b) {
  char out[VK_PAD_TOKEN_SIZE];
  vk_pad_binds_label(&kSpec, path, guid, b, out, sizeof out);
  return out;
}

class PadProfiles : public ::testing::Test {
 protected:
  lngtest::ScratchDir dir{"lng-pad"};
  std::string path = (dir / "input.ini").string();
};

TEST_F(PadProfiles, NewFileHasHeaderAndDefaultMapping) {
  vk_pad_binds_remember(&kSpec, path.c_str(), "0300aa", "Some Pad", 30);
  EXPECT_EQ(lngtest::read_file(path),
            "# Made-up pad profiles\n\n"
            "[mapping]\n"
            "up          = dpup\ndown        = dpdown\nleft        = dpleft\nright       = dpright\n"
            "jump        = a\nfire        = none\naim_up      = lefty-\n\n"
            "[mapping.0300aa]\n"
            "deadzone    = 30\nname_custom = 0\n"
            "up          = none\ndown        = none\nleft        = none\nright       = none\n"
            "jump        = none\nfire        = none\naim_up      = none\n\n");
  char name[64];
  vk_pad_binds_name(&kSpec, path.c_str(), "0300aa", name, sizeof name);
  EXPECT_STREQ(name, "Some Pad");
  EXPECT_EQ(vk_pad_binds_deadzone(&kSpec, path.c_str(), "0300aa"), 30);
  EXPECT_EQ(vk_pad_binds_deadzone(&kSpec, path.c_str(), "ffff"), 20);
}

TEST_F(PadProfiles, ReadingTokensForeignLinesSurviveAndLegacyLinesGo) {
  lngtest::write_file(path,
                      "; the game's own notes\n[video]\nscale = 3\nold_up = x\n"
                      "[Mapping]\nJUMP = B, a\nfire = Disabled\n"
                      "[gamepads]\n0300bb = Living Room\n"
                      "[mapping.0300bb]\ndeadzone = 150\nfire = rightx+\n"
                      "[audio]\nvolume = 9\n");
  EXPECT_EQ(label(path.c_str(), nullptr, 4), "b");
  EXPECT_EQ(label(path.c_str(), nullptr, 5), "(unbound)");  // unbound everywhere
  EXPECT_EQ(label(path.c_str(), "0300BB", 5), "rightx+");
  EXPECT_EQ(label(path.c_str(), "0300bb", 4), "b");  // falls back to the default mapping
  EXPECT_EQ(vk_pad_binds_deadzone(&kSpec, path.c_str(), "0300bb"), 100);
  EXPECT_EQ(vk_pad_binds_name_is_custom(&kSpec, path.c_str(), "0300bb"), 1);
  vk_pad_binds_set(&kSpec, path.c_str(), nullptr, 5, VK_PAD_BIND_BUTTON, SDL_GAMEPAD_BUTTON_EAST, 0);
  std::string text = lngtest::read_file(path);
  EXPECT_EQ(text.find("; the game's own notes\n[video]\nscale = 3\n[audio]\nvolume = 9\n\n[gamepads]\n0300bb = Living Room\n"),
            0u)
      << text;
  EXPECT_EQ(text.find("old_up"), std::string::npos);
  EXPECT_NE(text.find("fire        = b\n"), std::string::npos);
}

// The file is shared with the hotkeys: a hotkey written after the profiles
// were read survives every later profile change (a reset once brought the
// old hotkey back).
TEST_F(PadProfiles, OtherOwnersLinesWrittenMeanwhileSurvive) {
  lngtest::write_file(path, "[KeyMap]\nPause = P\n");
  vk_pad_binds_init(&kSpec, path.c_str());
  ASSERT_TRUE(launcher_ini_write_key(path.c_str(), "KeyMap", "Pause", "Q"));
  vk_pad_binds_reset(&kSpec, path.c_str(), nullptr);
  EXPECT_NE(lngtest::read_file(path).find("Pause = Q\n"), std::string::npos) << lngtest::read_file(path);
  ASSERT_TRUE(launcher_ini_write_key(path.c_str(), "KeyMap", "Reset", "R"));
  vk_pad_binds_set(&kSpec, path.c_str(), "0300aa", 4, VK_PAD_BIND_BUTTON, SDL_GAMEPAD_BUTTON_EAST, 0);
  const std::string text = lngtest::read_file(path);
  EXPECT_NE(text.find("Pause = Q\nReset = R\n"), std::string::npos) << text;
  EXPECT_EQ(label(path.c_str(), "0300aa", 4), "b");
}

TEST_F(PadProfiles, AxesButtonsAndUnbinding) {
  vk_pad_binds_set(&kSpec, path.c_str(), "0300cc", 6, VK_PAD_BIND_AXIS, SDL_GAMEPAD_AXIS_RIGHTY, '-');
  vk_pad_binds_set(&kSpec, path.c_str(), "0300cc", 0, VK_PAD_BIND_BUTTON, SDL_GAMEPAD_BUTTON_SOUTH, 0);
  EXPECT_EQ(label(path.c_str(), "0300cc", 6), "righty-");
  EXPECT_EQ(label(path.c_str(), "0300cc", 0), "a");
  vk_pad_binds_set(&kSpec, path.c_str(), nullptr, 6, VK_PAD_BIND_NONE, 0, 0);
  EXPECT_EQ(label(path.c_str(), "other", 6), "lefty-");  // the console's default remains
  vk_pad_binds_reset(&kSpec, path.c_str(), "0300cc");
  EXPECT_EQ(label(path.c_str(), "0300cc", 6), "lefty-");
  EXPECT_EQ(label(path.c_str(), "0300cc", 99), "(unbound)");
}

TEST_F(PadProfiles, CardinalRepairRewritesTheFile) {
  lngtest::write_file(path, "[mapping]\nup = dpdown\ndown = dpdown\nleft = dpup\n");
  EXPECT_EQ(label(path.c_str(), nullptr, 0), "dpup");  // up carried down's token while down had it
  EXPECT_EQ(label(path.c_str(), nullptr, 2), "dpleft");  // then left clashed with the repaired up
  EXPECT_NE(lngtest::read_file(path).find("up          = dpup\n"), std::string::npos);
}

TEST_F(PadProfiles, NamesProfilesAndDeletion) {
  vk_pad_binds_remember(&kSpec, path.c_str(), "0123456789abcdef", "Gamepad", -1);
  char guid[40], name[64];
  ASSERT_EQ(vk_pad_binds_known_at(&kSpec, path.c_str(), 0, guid, sizeof guid, name, sizeof name), 1);
  EXPECT_STREQ(name, "Controller \xe2\x80\xa6" "89abcdef");
  EXPECT_EQ(vk_pad_binds_save_profile(&kSpec, path.c_str(), "0123456789abcdef", "Mine\n[mapping]"), 1);
  vk_pad_binds_name(&kSpec, path.c_str(), "0123456789abcdef", name, sizeof name);
  EXPECT_STREQ(name, "Mine [mapping]");  // no line break reaches the file
  vk_pad_binds_remember(&kSpec, path.c_str(), "0123456789abcdef", "Pad Name", 10);
  vk_pad_binds_name(&kSpec, path.c_str(), "0123456789abcdef", name, sizeof name);
  EXPECT_STREQ(name, "Mine [mapping]");  // a custom name wins
  EXPECT_EQ(vk_pad_binds_rename(&kSpec, path.c_str(), "nope", "X"), 0);
  EXPECT_EQ(vk_pad_binds_known_count(&kSpec, path.c_str()), 1);
  EXPECT_EQ(vk_pad_binds_delete(&kSpec, path.c_str(), "0123456789ABCDEF"), 1);
  EXPECT_EQ(vk_pad_binds_known_count(&kSpec, path.c_str()), 0);
  // The file is reread when another path is given, and the store reused for it.
  std::string other = (dir / "other.ini").string();
  EXPECT_EQ(vk_pad_binds_known_count(&kSpec, other.c_str()), 0);
  EXPECT_EQ(vk_pad_binds_known_count(&kOtherSpec, other.c_str()), 0);
}

// A long name is cut to the name field between characters, never inside one.
TEST_F(PadProfiles, LongNamesAreCutBetweenCharacters) {
  std::string long_name;
  for (int i = 0; i < 40; ++i) long_name += "\xC3\xA9";  // é, two bytes each
  ASSERT_EQ(vk_pad_binds_save_profile(&kSpec, path.c_str(), "0300cc", long_name.c_str()), 1);
  char name[VK_PAD_NAME_SIZE];
  vk_pad_binds_name(&kSpec, path.c_str(), "0300cc", name, sizeof name);
  EXPECT_EQ(std::string(name), long_name.substr(0, 62));
  EXPECT_NE(lngtest::read_file(path).find("0300cc = " + long_name.substr(0, 62) + "\n"), std::string::npos);
}

// What the store reads, it writes as it will read it again: a name cut
// between characters and without blanks at its ends, a GUID in the case it
// was given, no GUID the file could not hold in a "[mapping.<guid>]" header
// and a "[gamepads]" key, and the pads in the order of their sections (the
// order they are written in).
TEST_F(PadProfiles, ProfilesReadBackAsWritten) {
  const std::string n62(62, 'N'), a46(46, 'a');
  lngtest::write_file(path, "[gamepads]\n0300ee = \x01\n0300cc = " + n62 + "\xC3\xA9\n0300ff\x9B = Pad\n"
                            "[mapping.0300DD]\njump = " + a46 + " b\n[mapping.03=00]\nfire = a\n");
  char guid[VK_PAD_GUID_SIZE], name[VK_PAD_NAME_SIZE];
  std::vector<std::string> seen;
  for (int i = 0; vk_pad_binds_known_at(&kSpec, path.c_str(), i, guid, sizeof guid, name, sizeof name); ++i)
    seen.push_back(std::string(guid) + "=" + name);
  EXPECT_EQ(seen, (std::vector<std::string>{"0300DD=Controller 0300DD", "0300ee=Controller 0300ee", "0300cc=" + n62}));
  EXPECT_EQ(vk_pad_binds_name_is_custom(&kSpec, path.c_str(), "0300ee"), 0);  // no name: none stored
  EXPECT_EQ(label(path.c_str(), "0300dd", 4), a46);
  // Written and read again under another name: the same.
  vk_pad_binds_remember(&kSpec, path.c_str(), "0300cc", "Gamepad", -1);
  const std::string copy = (dir / "copy.ini").string();
  lngtest::write_file(copy, lngtest::read_file(path));
  std::vector<std::string> again;
  for (int i = 0; vk_pad_binds_known_at(&kSpec, copy.c_str(), i, guid, sizeof guid, name, sizeof name); ++i)
    again.push_back(std::string(guid) + "=" + name);
  EXPECT_EQ(again, seen);
  EXPECT_EQ(vk_pad_binds_name_is_custom(&kSpec, copy.c_str(), "0300cc"), 1);
  EXPECT_EQ(label(copy.c_str(), "0300dd", 4), a46);
}

TEST_F(PadProfiles, UnreadableFileIsNotReplaced) {
  std::filesystem::create_directories(path);
  vk_pad_binds_remember(&kSpec, path.c_str(), "0300dd", "Pad", 5);
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(PadProfilePaths, Sibling) {
  char out[64];
  vk_pad_binds_sibling_path("cfg/keybinds.ini", "input.ini", out, sizeof out);
  EXPECT_STREQ(out, "cfg/input.ini");
  vk_pad_binds_sibling_path("C:\\game\\input.cfg", "pads.ini", out, sizeof out);
  EXPECT_STREQ(out, "C:\\game\\pads.ini");
  vk_pad_binds_sibling_path("keybinds.ini", "input.ini", out, sizeof out);
  EXPECT_STREQ(out, "input.ini");
}

}  // namespace
