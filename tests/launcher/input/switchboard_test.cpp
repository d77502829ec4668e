// The binding switchboard with made-up console tables: each non-DS profile's
// controller page reads and writes its own store, and the DS's store alone
// is touched for the DS.
#include "launcher/input/launcher_binds.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_scancode.h>

#include <string>

#include "launcher/input/launcher_input.h"
#include "launcher/input/consoles/n64_binds.h"
#include "launcher/input/consoles/n64_pad_binds.h"
#include "launcher/input/consoles/nes_binds.h"
#include "launcher/input/consoles/psx_binds.h"
#include "launcher/input/consoles/psx_pad_binds.h"
#include "launcher/input/consoles/snes_pad_binds.h"
#include "../model/model_test_support.h"

namespace {

using modeltest::ModelTest;
namespace fs = std::filesystem;

// 24 made-up inputs, named after their index; keys A.. for the first slot.
struct MadeUp {
  // ptrs point into this object's own names strings, so the table built from kMade depends on
  // kMade staying where it is for the whole run.
  std::string names[24];
  const char* ptrs[24];
  // Two key slots per input; only the first is filled. Input 4 gets SDL_SCANCODE_A + 4, the E key,
  // which is the "E" the PlayStation test reads back.
  int32_t keys[48] = {};
  const char* defaults[24];
  MadeUp() {
    for (int i = 0; i < 24; ++i) {
      names[i] = "in" + std::to_string(i);
      ptrs[i] = names[i].c_str();
      keys[2 * i] = SDL_SCANCODE_A + i;
      // Only the four directions have pad defaults; the other twenty inputs start unbound.
      defaults[i] = i == 0 ? "dpup" : (i == 1 ? "dpdown" : (i == 2 ? "dpleft" : (i == 3 ? "dpright" : "")));
    }
  }
};
// Built once for all tests; the configure calls below keep pointers into it.
const MadeUp kMade;
const VkBindTable kTable = {kMade.ptrs, 24, kMade.keys, "# made-up controls\n", 2};
const VkPadSpec kPads = {kMade.ptrs, kMade.defaults, 24, 0, 4, 25, 0, "# made-up pads\n", nullptr, 0};

class Switchboard : public ModelTest {
 protected:
  std::unique_ptr<LauncherModel> m = new_model();
  RecompLauncherCConfig config{};
  // The console's key store sits in a "controls" folder under the working directory, and the pad
  // files seen below are written beside it there.
  std::string store = (cwd / "controls" / "keys.ini").string();
  std::string hotkeys = (cwd / "config.ini").string();

  // The folder is created first because the store is written inside it; the model must be
  // initialised before the bindings are loaded into it.
  void open(const char* system) {
    fs::create_directories(cwd / "controls");
    config.system_name = system;
    config.players = 2;
    config.settings_path = hotkeys.c_str();
    config.second_settings_path = store.c_str();
    launcher_model_init(m.get(), nullptr, &config, nullptr);
    launcher_binds_load(m.get(), config.settings_path, config.second_settings_path);
  }
  std::string read(const fs::path& p) { return lngtest::read_file(p); }
};

TEST_F(Switchboard, PlayStationPageReadsAndWritesItsOwnFiles) {
  vk_psx_binds_configure(&kTable);
  vk_psx_pad_binds_configure(&kPads);
  open("PLAYSTATION");
  ASSERT_TRUE(fs::exists(store));
  // Key text is indexed [player][input][slot], all from 0.
  EXPECT_STREQ(m->key_text[0][4][0], "E");  // Triangle is input 4
  EXPECT_STREQ(m->key_text[0][4][1], "(unbound)");
  EXPECT_STREQ(m->pad_text[0][0], "dpup");

  // The player argument here counts from 1: player 1 lands in key_text[0], slot 1 being the second
  // key.
  launcher_binds_set_button_slot(m.get(), 1, 4, 1, SDL_SCANCODE_F1);
  EXPECT_STREQ(m->key_text[0][4][1], "F1");
  // Both slots go on one line of the key store, the first key before the second.
  EXPECT_NE(read(store).find("\nin4       = E, F1\n"), std::string::npos) << read(store);

  // A gamepad player's pad capture lands in its controller's profile, beside the keys.
  launcher_model_set_source(m.get(), 0, 2, 7, "Test Pad", "03000000aabbccdd");
  // Pad codes are a button's index plus one, and for axes 100 + 2 * axis + 1 for the positive
  // side: RIGHT_TRIGGER is axis 5, so 111 reads back as "righttrigger+".
  launcher_binds_set_pad_button(m.get(), 1, 5, SDL_GAMEPAD_BUTTON_SOUTH + 1);
  launcher_binds_set_pad_button(m.get(), 1, 6, 100 + 2 * SDL_GAMEPAD_AXIS_RIGHT_TRIGGER + 1);
  EXPECT_STREQ(m->pad_text[0][5], "a");
  EXPECT_STREQ(m->pad_text[0][6], "righttrigger+");
  // The pad profiles file sits beside the key store, and the captures land in the section named by
  // player 1's GUID.
  const std::string pads = read(cwd / "controls" / "input.ini");
  EXPECT_NE(pads.find("[mapping.03000000aabbccdd]"), std::string::npos) << pads;
  EXPECT_NE(pads.find("in5         = a\n"), std::string::npos) << pads;

  // A reset clears both the second key slot and the pad binding of that player.
  launcher_binds_reset_player(m.get(), 1);
  EXPECT_STREQ(m->key_text[0][4][1], "(unbound)");
  EXPECT_STREQ(m->pad_text[0][5], "(unbound)");
}

TEST_F(Switchboard, PlayStationGamepadNamesProfilesAndPadsByGuid) {
  vk_psx_binds_configure(&kTable);
  vk_psx_pad_binds_configure(&kPads);
  open("PLAYSTATION");
  // Both players are put on gamepads before the pads are handed out.
  m->settings.source[0] = 2;
  m->settings.source[1] = 2;
  LauncherPadInfo pads[2] = {};
  pads[0].id = 11;
  std::snprintf(pads[0].name, sizeof pads[0].name, "First");
  std::snprintf(pads[0].guid, sizeof pads[0].guid, "guid-one");
  pads[1].id = 12;
  std::snprintf(pads[1].name, sizeof pads[1].name, "Second");
  std::snprintf(pads[1].guid, sizeof pads[1].guid, "guid-two");
  // The pads are given out in list order, one to each gamepad player, and each player keeps the
  // pad's id as its instance.
  launcher_binds_sync_psx_pad_sources(m.get(), pads, 2);
  EXPECT_STREQ(m->settings.guid[0], "guid-one");
  EXPECT_STREQ(m->settings.guid[1], "guid-two") << "a pad is given to one player only";
  EXPECT_EQ(m->pad_instance[1], 12);

  // Line breaks and carriage returns in a name turn into spaces before it is written or shown.
  ASSERT_EQ(launcher_binds_save_psx_gamepad(m.get(), 1, "Desk\npad\r[x]"), 1);
  EXPECT_EQ(launcher_binds_psx_name_is_custom(m.get(), 1), 1);
  const std::string text = read(cwd / "controls" / "input.ini");
  EXPECT_NE(text.find("guid-one = Desk pad [x]\n"), std::string::npos) << text;
  EXPECT_STREQ(m->settings.pad_name[0], "Desk pad [x]");

  // Player 2 takes the saved profile of player 1's controller.
  ASSERT_EQ(launcher_binds_psx_known_count(m.get()), 1);
  // Player 2 (counted from 1) takes known profile 0, the one saved for player 1's controller, and
  // with it that GUID.
  ASSERT_EQ(launcher_binds_apply_psx_pad_profile(m.get(), 2, 0), 1);
  EXPECT_STREQ(m->settings.guid[1], "guid-one");
  EXPECT_EQ(launcher_binds_delete_psx_gamepad(m.get(), 1), 1);
  EXPECT_EQ(launcher_binds_psx_known_count(m.get()), 0);

  // Before the game starts, every gamepad player's controller is remembered.
  m->settings.deadzone[0] = 33;
  m->settings.source[1] = 1;
  launcher_binds_prepare_psx_launch(m.get());
  EXPECT_EQ(vk_psx_pad_binds_deadzone("guid-one"), 33);
}

TEST_F(Switchboard, Nintendo64KeysAndPadFieldsGoToInputCfg) {
  vk_n64_binds_configure(&kTable);
  vk_n64_pad_binds_configure(&kPads);
  open("NINTENDO 64");
  // K is SDL scancode 14; the N64 store writes it as "kb.in2.1=key:14", the input name followed by
  // a slot number counted from 1.
  launcher_binds_set_button(m.get(), 2, 2, SDL_SCANCODE_K);
  // A joystick-axis field is shown as "Joy axis 5-" and stored with the sign in the type and the
  // axis number after the colon.
  launcher_binds_set_field(m.get(), 1, 3, VK_BIND_PAD_JOY_AXIS, 5, '-');
  EXPECT_STREQ(m->key_text[1][2][0], "K");
  EXPECT_STREQ(m->pad_text[0][3], "Joy axis 5-");
  const std::string cfg = read(store);
  EXPECT_NE(cfg.find("kb.in2.1=key:14\n"), std::string::npos) << cfg;
  EXPECT_NE(cfg.find("pad.in3.0=joyaxis-:5\n"), std::string::npos) << cfg;
  // The N64 store has a single key slot, so a write to a second slot leaves the file byte for byte
  // as it was.
  launcher_binds_set_button_slot(m.get(), 1, 2, 1, SDL_SCANCODE_L);  // one slot only
  EXPECT_EQ(read(store), cfg);

  launcher_model_set_source(m.get(), 0, 2, 3, "Pad", "n64guid");
  EXPECT_EQ(launcher_binds_save_n64_gamepad(m.get(), 1, "Couch"), 1);
  // N64 controller names go to input_pads.ini, not to the pad profiles file the PlayStation uses.
  EXPECT_NE(read(cwd / "controls" / "input_pads.ini").find("n64guid = Couch"), std::string::npos);
}

TEST_F(Switchboard, SuperNintendoPadsLiveInTheLauncherFileBesideItsOwnLines) {
  vk_snes_pad_binds_configure(&kPads);
  // The launcher's own settings file already has a line of its own before any pad is bound.
  lngtest::write_file(hotkeys, "[Graphics]\nWindowScale = 3\n");
  open("SUPER NINTENDO");
  launcher_model_set_source(m.get(), 0, 2, 1, "Pad", "snesguid");
  launcher_binds_set_pad_button(m.get(), 1, 4, SDL_GAMEPAD_BUTTON_EAST + 1);
  EXPECT_STREQ(m->pad_text[0][4], "b");
  const std::string text = read(hotkeys);
  // rfind at position 0 checks that the file still starts with the launcher's own lines, which are
  // kept ahead of the pad sections.
  EXPECT_EQ(text.rfind("[Graphics]\nWindowScale = 3\n", 0), 0u) << text;
  EXPECT_NE(text.find("[mapping.snesguid]"), std::string::npos) << text;
  // A profile now exists for player 1's controller, because its first pad binding created the GUID
  // section.
  EXPECT_EQ(launcher_binds_snes_profile_exists(m.get(), 1), 1);
  // Keys stay in the generic keybinds file.
  launcher_binds_set_button(m.get(), 1, 4, SDL_SCANCODE_Q);
  EXPECT_STREQ(m->key_text[0][4][0], "Q");
  const std::string keys = read(cwd / "controls" / "keybinds.ini");  // the generic store's file, beside the store path
  EXPECT_NE(keys.find("= Q"), std::string::npos) << keys;
}

TEST_F(Switchboard, NesZapperAndCameraKeys) {
  vk_nes_binds_configure(&kTable);
  open("NINTENDO ENTERTAINMENT SYSTEM");
  // The zapper setting is written to the store as "mouse = true".
  m->settings.zapper_mouse = 1;
  launcher_binds_set_zapper(m.get());
  launcher_binds_set_camera(m.get(), VK_NES_CAMERA_ZOOM, SDL_SCANCODE_PAGEUP);
  // Camera key labels use SDL's key names, "PageUp" here.
  EXPECT_STREQ(m->camera_text[VK_NES_CAMERA_ZOOM], "PageUp");
  const std::string text = read(store);
  EXPECT_NE(text.find("mouse = true"), std::string::npos) << text;
  // A camera reset unbinds the camera keys, so they read "(unbound)".
  launcher_binds_reset_camera(m.get());
  EXPECT_STREQ(m->camera_text[VK_NES_CAMERA_ZOOM], "(unbound)");
}

TEST_F(Switchboard, DsTakesNoneOfTheConsoleVariants) {
  RecompLauncherCConfig ds = ds_config();
  // The DS config with host-owned bindings switched off.
  ds.record_bindings = 0;
  config = ds;
  open("NINTENDO DS");
  // The generic key store as it stands before the calls below, to check afterwards that none of
  // them changed it.
  const std::string before = read(cwd / "controls" / "keybinds.ini");
  launcher_binds_set_button_slot(m.get(), 1, 0, 1, SDL_SCANCODE_F2);
  launcher_binds_set_pad_button(m.get(), 1, 0, 3);
  launcher_binds_set_field(m.get(), 1, 0, VK_BIND_PAD_BUTTON, 1, '+');
  // The PlayStation save is refused for the DS and returns 0.
  EXPECT_EQ(launcher_binds_save_psx_gamepad(m.get(), 1, "x"), 0);
  LauncherPadInfo pad{};
  std::snprintf(pad.guid, sizeof pad.guid, "g");
  m->settings.source[0] = 2;
  launcher_binds_sync_psx_pad_sources(m.get(), &pad, 1);
  // Syncing pads assigns no GUID, although player 1 is set to gamepad.
  EXPECT_STREQ(m->settings.guid[0], "");
  EXPECT_EQ(read(cwd / "controls" / "keybinds.ini"), before);
  // No pad profiles file is created at all.
  EXPECT_FALSE(fs::exists(cwd / "controls" / "input.ini"));
}

}  // namespace
