// Binding captures, sources and labels, dead zones, pad modes, mouse and
// motion, binding resets and the skip-launcher toggle.
#include <cstring>
#include <string>

#include "model_test_support.h"

namespace {

// Tests build models through launcher_model_init, except where a zeroed new_model() stands for a
// model that has no profile.
class CaptureTest : public modeltest::ModelTest {
 protected:
  // A model for the named system with host-owned bindings.
  std::unique_ptr<LauncherModel> model(const char* system = "NINTENDO DS", int players = 1) {
    // The DS config with only the system name and the player count changed.
    RecompLauncherCConfig c = ds_config();
    c.system_name = system;
    c.players = players;
    return model_with(c);
  }
  // The model is initialised with no settings record, so it starts from the config alone.
  std::unique_ptr<LauncherModel> model_with(const RecompLauncherCConfig& c) {
    auto m = new_model();
    launcher_model_init(m.get(), nullptr, &c, nullptr);
    return m;
  }
};

// want is what begin_capture returns: 1 when it arms, otherwise the profile's button count. For
// the DS, index 12 is one past buttons 0 to 11, so it returns 12 and arms nothing.
struct BeginCase {
  const char* system;  // null: a zeroed model without a profile
  int index;
  int want;
  bool armed;
};

TEST_F(CaptureTest, BeginCaptureArmsOnlyButtonsOfTheProfile) {
  const BeginCase cases[] = {
      {"NINTENDO DS", 0, 1, true},    {"NINTENDO DS", 11, 1, true},  {"NINTENDO DS", 12, 12, false},
      {"NINTENDO DS", -1, 12, false}, {"PLAYSTATION", 23, 1, true},  {"PLAYSTATION", 24, 24, false},
      {"NINTENDO 64", 18, 18, false}, {nullptr, 11, 1, true},        {nullptr, 12, 12, false},
  };
  for (const BeginCase& c : cases) {
    SCOPED_TRACE(std::string(c.system ? c.system : "(no profile)") + " " + std::to_string(c.index));
    // A null system stands for a zeroed, uninitialised model, which behaves as a 12-button
    // profile.
    auto m = c.system != nullptr ? model(c.system) : new_model();
    // Every other capture flag is set first, so the test can see which ones an armed key capture
    // clears and which ones a refused capture leaves alone.
    m->hotkey_capture = true;
    m->camera_capture = true;
    m->assist_capture = true;
    m->capture_pad = true;
    EXPECT_EQ(launcher_model_begin_capture(m.get(), c.index), c.want);
    EXPECT_EQ(m->capturing, c.armed);
    if (c.armed) {
      EXPECT_EQ(m->capture_index, c.index);
      EXPECT_EQ(m->capture_slot, 0);
      EXPECT_TRUE(m->accept_mouse);
      EXPECT_FALSE(m->capture_pad);
      EXPECT_FALSE(m->hotkey_capture);
      EXPECT_FALSE(m->camera_capture);
      EXPECT_FALSE(m->assist_capture);
    } else {
      EXPECT_TRUE(m->hotkey_capture);  // a refused capture changes nothing
      EXPECT_TRUE(m->capture_pad);
    }
  }
}

TEST_F(CaptureTest, SlotAndPadVariants) {
  auto m = model("PLAYSTATION");
  // Only slot 1 survives; 0, 2 and -1 all arm slot 0.
  for (int slot : {1, 0, 2, -1}) {
    EXPECT_EQ(launcher_model_begin_capture_slot(m.get(), 5, slot), 1);
    EXPECT_EQ(m->capture_slot, slot == 1 ? 1 : 0) << slot;
  }

  launcher_model_cancel_capture(m.get());
  // Index 30 is past PlayStation's 24 buttons, so the call returns the count 24 and arms nothing.
  EXPECT_EQ(launcher_model_begin_pad_capture(m.get(), 30), 24);  // nothing armed: nothing happens
  EXPECT_FALSE(m->capturing);
  EXPECT_FALSE(m->capture_pad);

  EXPECT_EQ(launcher_model_begin_capture_slot(m.get(), 7, 1), 1);
  // -1 keeps the armed index 7 and slot 1 and only switches the capture to the pad.
  EXPECT_EQ(launcher_model_begin_pad_capture(m.get(), -1), 1);  // switches the armed capture to the pad
  EXPECT_TRUE(m->capturing);
  EXPECT_TRUE(m->capture_pad);
  EXPECT_EQ(m->capture_index, 7);
  EXPECT_EQ(m->capture_slot, 1);

  // A valid index arms that button anew, with slot 0.
  EXPECT_EQ(launcher_model_begin_pad_capture(m.get(), 3), 1);
  EXPECT_TRUE(m->capture_pad);
  EXPECT_EQ(m->capture_index, 3);
  EXPECT_EQ(m->capture_slot, 0);
}

TEST_F(CaptureTest, CapturedCodesGoToTheTabsPlayerAndMatchingStore) {
  auto m = model("SUPER NINTENDO", 2);
  // Opens player tab 1 (counted from 0), so the captures below go to the second player's row.
  launcher_model_open_config(m.get(), 1);
  launcher_model_begin_capture(m.get(), 4);
  launcher_model_set_captured_pad(m.get(), 7);  // a key capture ignores pads
  launcher_model_set_captured_key(m.get(), 29);
  EXPECT_EQ(m->settings.key_binds[1][4], 29);
  EXPECT_EQ(m->settings.pad_binds[1][4], 0);
  EXPECT_EQ(m->settings.key_binds[0][4], 0);

  launcher_model_begin_pad_capture(m.get(), 5);
  launcher_model_set_captured_key(m.get(), 30);  // a pad capture ignores keys
  // The pad code is stored as given, with no translation.
  launcher_model_set_captured_pad(m.get(), 103);
  EXPECT_EQ(m->settings.pad_binds[1][5], 103);
  EXPECT_EQ(m->settings.key_binds[1][5], 0);

  launcher_model_cancel_capture(m.get());
  // After a cancel, neither kind of code changes a binding.
  launcher_model_set_captured_key(m.get(), 31);  // nothing armed
  launcher_model_set_captured_pad(m.get(), 31);
  EXPECT_EQ(m->settings.key_binds[1][5], 0);
  EXPECT_EQ(m->settings.pad_binds[1][5], 103);
}

TEST_F(CaptureTest, ButtonsOutsideThePortsPadModeAreNotStored) {
  RecompLauncherCConfig c = ds_config();
  // Genesis with both pad-mode switches on, so each port can choose a pad mode.
  c.system_name = "SEGA GENESIS";
  c.players = 2;
  c.offer_pad_modes = 1;
  c.offer_multitap = 1;
  auto m = model_with(c);
  EXPECT_EQ(launcher_model_active_button_count(m.get(), 0), 12);  // no mode chosen: the whole pad
  // Mode 3 limits port 0 to 8 buttons; port 1's mode 5 is not accepted and keeps the full 12.
  launcher_model_set_pad_mode(m.get(), 0, 3);
  launcher_model_set_pad_mode(m.get(), 1, 5);  // not a mode of the list
  EXPECT_EQ(launcher_model_active_button_count(m.get(), 0), 8);
  EXPECT_EQ(launcher_model_active_button_count(m.get(), 1), 12);
  EXPECT_EQ(launcher_model_active_button_count(m.get(), -4), 8);  // port clamped to 0

  // Arming is checked against the profile's 12 buttons, but storing is checked against the port's
  // mode, so index 11 is refused on the 8-button pad.
  ASSERT_EQ(launcher_model_begin_capture(m.get(), 11), 1);  // the profile has the button...
  launcher_model_set_captured_key(m.get(), 40);
  EXPECT_EQ(m->settings.key_binds[0][11], 0);  // ...but the 3-button pad does not
  launcher_model_begin_capture(m.get(), 7);
  launcher_model_set_captured_key(m.get(), 41);
  EXPECT_EQ(m->settings.key_binds[0][7], 41);

  // Mode 6 gives the port all 12 buttons, so index 11 is stored.
  launcher_model_set_pad_mode(m.get(), 0, 6);
  launcher_model_begin_capture(m.get(), 11);
  launcher_model_set_captured_key(m.get(), 40);
  EXPECT_EQ(m->settings.key_binds[0][11], 40);
}

TEST_F(CaptureTest, ActiveButtonCountPerProfile) {
  EXPECT_EQ(launcher_model_active_button_count(model().get(), 0), 12);
  EXPECT_EQ(launcher_model_active_button_count(model("PLAYSTATION").get(), 1), 24);
  EXPECT_EQ(launcher_model_active_button_count(model("NINTENDO ENTERTAINMENT SYSTEM").get(), 0), 8);
  // A zeroed model and a null model both report 12 buttons.
  EXPECT_EQ(launcher_model_active_button_count(new_model().get(), 0), 12);
  EXPECT_EQ(launcher_model_active_button_count(nullptr, 0), 12);
}

TEST_F(CaptureTest, PadModesWithoutAListFollowTheSource) {
  RecompLauncherCConfig c = ds_config();
  c.system_name = "PLAYSTATION";
  c.players = 4;
  c.offer_pad_modes = 1;
  c.offer_multitap = 1;
  auto m = model_with(c);
  // A keyboard player gets mode 2, and setting mode 1 does not change it.
  launcher_model_set_source(m.get(), 0, 1, 0, nullptr, nullptr);
  EXPECT_EQ(m->pad_mode[0], 2);
  launcher_model_set_pad_mode(m.get(), 0, 1);  // a keyboard drives the digital pad only
  EXPECT_EQ(m->pad_mode[0], 2);
  // A gamepad player starts at mode 1; the cases below show requests held between 1 and 2: -1 and
  // 0 give 1, and 7 gives 2.
  launcher_model_set_source(m.get(), 1, 2, 4, "Pad", "g");
  EXPECT_EQ(m->pad_mode[1], 1);
  struct Case {
    int mode, want;
  } const cases[] = {{2, 2}, {-1, 1}, {7, 2}, {0, 1}, {1, 1}};
  for (const Case& k : cases) {
    launcher_model_set_pad_mode(m.get(), 5, k.mode);  // port clamped to 1
    EXPECT_EQ(m->pad_mode[1], k.want) << k.mode;
  }

  // Without multitap, neither a source change nor a mode request moves either port from mode 0.
  c.offer_multitap = 0;  // both switches are needed
  m = model_with(c);
  launcher_model_set_source(m.get(), 0, 1, 0, nullptr, nullptr);
  launcher_model_set_pad_mode(m.get(), 1, 2);
  EXPECT_EQ(m->pad_mode[0], 0);
  EXPECT_EQ(m->pad_mode[1], 0);
}

TEST_F(CaptureTest, AssistCapturesWriteHostShortcuts) {
  static const char* const labels[] = {"Menu", "Turbo"};
  static const int32_t keys[] = {41, 42};
  static const int32_t pads[] = {5, 1000 + 3};
  RecompLauncherCConfig c = ds_config();
  // Two host shortcuts, each with a key default and a pad default, are copied into the model at
  // init.
  c.host_shortcut_labels = labels;
  c.host_shortcut_count = 2;
  c.host_shortcut_key_defaults = keys;
  c.host_shortcut_pad_defaults = pads;
  auto m = model_with(c);
  EXPECT_EQ(m->shortcut_key_defaults[1], 42);
  EXPECT_EQ(m->shortcut_pad_defaults[1], 1003);
  EXPECT_EQ(m->shortcut_key_defaults[2], 0);  // nothing read past the configuration's arrays

  launcher_model_begin_hk_capture(m.get(), 4);
  // Index 1, with the last argument 1 selecting the pad; arming it clears the hotkey capture begun
  // above.
  launcher_model_begin_assist_capture(m.get(), 1, 1);
  EXPECT_TRUE(m->capturing);
  EXPECT_TRUE(m->assist_capture);
  EXPECT_TRUE(m->capture_pad);
  EXPECT_FALSE(m->hotkey_capture);
  // The captured code goes to the shortcut, not to player 1's button 1.
  launcher_model_set_captured_pad(m.get(), 1000 + 5);
  EXPECT_EQ(m->settings.shortcut_pads[1], 1005);
  EXPECT_EQ(m->settings.pad_binds[0][1], 0);

  launcher_model_cancel_capture(m.get());
  // Index 2 is past the two shortcuts and -1 is before them; neither arms anything.
  launcher_model_begin_assist_capture(m.get(), 2, 0);  // past the shortcut count
  launcher_model_begin_assist_capture(m.get(), -1, 0);
  EXPECT_FALSE(m->capturing);

  // A reset puts back the defaults from the configuration: 41 for key 0 and 1003 for pad 1.
  launcher_model_reset_assist_bindings(m.get());
  EXPECT_EQ(m->settings.shortcut_keys[0], 41);
  EXPECT_EQ(m->settings.shortcut_pads[1], 1003);

  c.record_bindings = 0;  // without host-owned bindings there is nothing to write
  m = model_with(c);
  launcher_model_begin_assist_capture(m.get(), 0, 0);
  EXPECT_FALSE(m->capturing);
  launcher_model_reset_assist_bindings(m.get());
  EXPECT_EQ(m->settings.shortcut_keys[0], 0);
}

TEST(ModelAssistBinding, PadButtonCodes) {
  LauncherModel m{};
  // Button b becomes code b + 1 for 0 to 31, so 31 gives 32; 32 and negative buttons give 0.
  EXPECT_EQ(launcher_model_assist_pad_button_capture_binding(&m, 0, 0), 1);
  EXPECT_EQ(launcher_model_assist_pad_button_capture_binding(&m, 0, 31), 32);
  EXPECT_EQ(launcher_model_assist_pad_button_capture_binding(&m, 0, 32), 0);
  EXPECT_EQ(launcher_model_assist_pad_button_capture_binding(&m, 0, -1), 0);
}

TEST_F(CaptureTest, HotkeyAndCameraCapturesAreSeparateFlags) {
  auto m = model();
  launcher_model_begin_capture(m.get(), 2);
  // A hotkey capture ends the armed button capture.
  launcher_model_begin_hk_capture(m.get(), 17);
  EXPECT_FALSE(m->capturing);
  EXPECT_TRUE(m->hotkey_capture);
  EXPECT_EQ(m->hotkey_index, 17);
  // Hotkey indexes run from 0 to 17; 18 and -1 leave the armed index at 17.
  for (int bad : {18, -1}) {
    launcher_model_begin_hk_capture(m.get(), bad);
    EXPECT_EQ(m->hotkey_index, 17);
  }
  // A camera capture replaces the hotkey capture; camera indexes stop at 11, so 12 keeps 11.
  launcher_model_begin_camera_capture(m.get(), 11);
  EXPECT_FALSE(m->hotkey_capture);
  EXPECT_TRUE(m->camera_capture);
  EXPECT_EQ(m->camera_index, 11);
  launcher_model_begin_camera_capture(m.get(), 12);
  EXPECT_EQ(m->camera_index, 11);
  launcher_model_cancel_camera_capture(m.get());
  EXPECT_FALSE(m->camera_capture);
  launcher_model_begin_hk_capture(m.get(), 0);
  launcher_model_cancel_hk_capture(m.get());
  EXPECT_FALSE(m->hotkey_capture);
}

TEST_F(CaptureTest, MapAllWalksThePlayStationOrder) {
  // order[step] is the button the map-all run captures at that step.
  const int order[24] = {0, 1, 2, 3, 16, 17, 18, 19, 6, 5, 7, 4, 20, 21, 22, 23, 8, 9, 10, 11, 14, 15, 12, 13};
  auto m = model("PLAYSTATION", 2);
  launcher_model_begin_map_all(m.get());
  for (int step = 0; step < 24; ++step) {
    ASSERT_TRUE(m->map_all);
    EXPECT_TRUE(m->capturing);
    EXPECT_FALSE(m->capture_pad);
    EXPECT_EQ(m->map_all_step, step);
    EXPECT_EQ(m->capture_index, order[step]);
    // Each step's key is 100 + step, so the check at the end shows which button every step wrote
    // to.
    launcher_model_set_captured_key(m.get(), 100 + step);
    launcher_model_map_all_advance(m.get());
  }
  // After the 24th advance the run ends and its step count goes back to 0.
  EXPECT_FALSE(m->map_all);
  EXPECT_FALSE(m->capturing);
  EXPECT_EQ(m->map_all_step, 0);
  for (int step = 0; step < 24; ++step) EXPECT_EQ(m->settings.key_binds[0][order[step]], 100 + step);

  // A player on a known gamepad maps pad buttons, each after the pad is at rest.
  launcher_model_set_source(m.get(), 0, 2, 3, "Pad", "03000000de2800000512000011010000");
  launcher_model_begin_map_all(m.get());
  EXPECT_TRUE(m->capture_pad);
  EXPECT_TRUE(m->wait_release);
  // One advance moves to order[1], button 1, still on the pad.
  launcher_model_map_all_advance(m.get());
  EXPECT_TRUE(m->capture_pad);
  EXPECT_EQ(m->capture_index, 1);

  auto ds = model();
  // The DS has no map-all run, so nothing is armed.
  launcher_model_begin_map_all(ds.get());
  EXPECT_FALSE(ds->map_all);
  EXPECT_FALSE(ds->capturing);
}

TEST_F(CaptureTest, CancelCaptureClearsEveryButtonCaptureFlag) {
  auto m = model("PLAYSTATION");
  launcher_model_set_source(m.get(), 0, 2, 3, "Pad", "guid");
  launcher_model_begin_map_all(m.get());
  launcher_model_map_all_advance(m.get());
  launcher_model_begin_hk_capture(m.get(), 1);
  launcher_model_begin_pad_capture(m.get(), 2);
  // The assist and hotkey flags are set by hand, so the check below shows which flags a cancel
  // clears.
  m->assist_capture = true;
  m->hotkey_capture = true;
  launcher_model_cancel_capture(m.get());
  EXPECT_FALSE(m->capturing);
  EXPECT_FALSE(m->assist_capture);
  EXPECT_FALSE(m->capture_pad);
  EXPECT_FALSE(m->map_all);
  EXPECT_FALSE(m->wait_release);
  EXPECT_EQ(m->map_all_step, 0);
  EXPECT_TRUE(m->hotkey_capture);  // its own cancel clears it
}

// want_pad_id is the instance plus one when a gamepad is set (6 gives 7) and 0 when the pad
// identity is cleared.
struct SourceCase {
  const char* name;
  int player, source, instance;
  const char* pad_name;
  std::string guid;
  int want_player, want_source, want_pad_id;
  std::string want_name, want_guid, want_label;
};

TEST_F(CaptureTest, SetSourceStoresOrClearsThePadIdentity) {
  // Names are cut to 63 characters and GUIDs to 39, leaving room for the terminator in 64- and
  // 40-byte fields.
  const std::string long_name(100, 'n');
  const std::string long_guid(60, 'g');
  const SourceCase cases[] = {
      {"gamepad", 1, 2, 6, "Pro Controller", "abc", 1, 2, 7, "Pro Controller", "abc", "Pro Controller"},
      {"source capped at 2", 0, 5, 0, "Pad", "", 0, 2, 1, "Pad", "", "Pad"},
      {"no name", 0, 2, 3, nullptr, "", 0, 2, 4, "Gamepad", "", "Gamepad"},
      {"generic name shows the guid", 0, 2, 3, "Gamepad", "0300abcd", 0, 2, 4, "Gamepad", "0300abcd", "0300abcd"},
      {"long texts cut", 7, 2, 1, long_name.c_str(), long_guid, 7, 2, 2, long_name.substr(0, 63),
       long_guid.substr(0, 39), long_name.substr(0, 63)},
      {"player clamped high", 12, 2, 1, "Pad", "", 7, 2, 2, "Pad", "", "Pad"},
      {"player clamped low", -3, 2, 1, "Pad", "", 0, 2, 2, "Pad", "", "Pad"},
      {"keyboard clears", 0, 1, 9, "Pad", "guid", 0, 1, 0, "", "", "Keyboard"},
      {"none clears", 0, 0, 9, "Pad", "guid", 0, 0, 0, "", "", "None"},
      {"negative clears", 0, -3, 9, "Pad", "guid", 0, 0, 0, "", "", "None"},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Eight players, so a player index above the last one is clamped to 7.
    auto m = model("PLAYSTATION", 8);
    // The checked player is first put on a pad, so the clearing cases have an identity to clear.
    launcher_model_set_source(m.get(), c.want_player, 2, 40, "Old pad", "oldguid");  // something to clear
    launcher_model_set_source(m.get(), c.player, c.source, c.instance, c.pad_name, c.guid.c_str());
    const int p = c.want_player;
    EXPECT_EQ(m->settings.source[p], c.want_source);
    EXPECT_EQ(m->settings.pad_id[p], c.want_pad_id);
    // The raw instance is kept only while a pad id is set.
    EXPECT_EQ(m->pad_instance[p], c.want_pad_id == 0 ? 0 : c.instance);
    EXPECT_EQ(std::string(m->settings.pad_name[p]), c.want_name);
    EXPECT_EQ(std::string(m->settings.guid[p]), c.want_guid);
    EXPECT_EQ(std::string(launcher_model_player_src_label(m.get(), p)), c.want_label);
  }
}

TEST_F(CaptureTest, SourceLabelsForKeyboardMouseAndRecordTexts) {
  RecompLauncherCConfig c = ds_config();
  c.system_name = "SUPER NINTENDO";
  c.players = 2;
  // Player 1 is on the keyboard with the mouse, so its label names both.
  c.offer_mouse = 1;  // init resets the mouse block: player 1 on keyboard, mouse on
  auto m = model_with(c);
  EXPECT_STREQ(launcher_model_player_src_label(m.get(), 0), "Keyboard + Mouse");
  // A negative player index is clamped to player 1.
  EXPECT_STREQ(launcher_model_player_src_label(m.get(), -5), "Keyboard + Mouse");
  launcher_model_set_source(m.get(), 1, 1, 0, nullptr, nullptr);
  EXPECT_STREQ(launcher_model_player_src_label(m.get(), 1), "Keyboard");  // the mouse is player 1's
  launcher_model_set_mouse_source(m.get(), 0);
  EXPECT_STREQ(launcher_model_player_src_label(m.get(), 0), "Keyboard");

  // A settings record may carry a GUID that fills its array, and odd sources.
  m->settings.source[2] = 7;
  // The GUID fills all 40 bytes with no terminator, and the label still stops at 40 characters.
  std::memset(m->settings.guid[2], 'G', sizeof m->settings.guid[2]);
  EXPECT_EQ(std::string(launcher_model_player_src_label(m.get(), 2)), std::string(40, 'G'));
  // A negative source and a null model both read as "None".
  m->settings.source[3] = -2;
  EXPECT_STREQ(launcher_model_player_src_label(m.get(), 3), "None");
  EXPECT_STREQ(launcher_model_player_src_label(nullptr, 0), "None");
}

TEST_F(CaptureTest, MouseAndMotionOperations) {
  RecompLauncherCConfig c = ds_config();
  c.system_name = "SUPER NINTENDO";
  c.offer_mouse = 1;
  c.offer_gyro = 1;
  auto m = model_with(c);
  launcher_model_set_source(m.get(), 0, 2, 3, "Pad", "guid");
  // Taking the mouse moves player 1 from the gamepad to the keyboard and clears its pad id and
  // GUID.
  launcher_model_set_mouse_source(m.get(), 1);
  EXPECT_EQ(m->settings.source[0], 1);
  EXPECT_EQ(m->settings.pad_id[0], 0);
  EXPECT_STREQ(m->settings.guid[0], "");
  EXPECT_TRUE(m->mouse_enabled);

  struct Case {
    // The mouse value is held between 0.01 and 0.5 and the gyro between 0.25 and 4.0: 0.2 stays
    // 0.2 for the mouse but rises to 0.25 for the gyro, and 9 gives 0.5 and 4.0.
    float in, mouse, gyro;
  } const cases[] = {{0.2f, 0.2f, 0.25f}, {0.001f, 0.01f, 0.25f}, {9.0f, 0.5f, 4.0f}, {-1.0f, 0.01f, 0.25f},
                     {2.0f, 0.5f, 2.0f}};
  for (const Case& k : cases) {
    launcher_model_set_mouse_sensitivity(m.get(), k.in);
    launcher_model_set_gyro_sensitivity(m.get(), k.in);
    EXPECT_FLOAT_EQ(m->mouse_sensitivity, k.mouse) << k.in;
    EXPECT_FLOAT_EQ(m->gyro_sensitivity, k.gyro) << k.in;
  }
  const bool x = m->mouse_invert_x, y = m->mouse_invert_y;
  launcher_model_toggle_mouse_invert_x(m.get());
  launcher_model_toggle_mouse_invert_y(m.get());
  EXPECT_NE(m->mouse_invert_x, x);
  EXPECT_NE(m->mouse_invert_y, y);
  // Binds 0 to 2 exist; a negative value is stored as -1, and index 3 is ignored.
  launcher_model_set_mouse_bind(m.get(), 2, 513);
  launcher_model_set_mouse_bind(m.get(), 0, -7);
  launcher_model_set_mouse_bind(m.get(), 3, 5);  // no fourth bind
  EXPECT_EQ(m->mouse_binds[2], 513);
  EXPECT_EQ(m->mouse_binds[0], -1);

  // Both the mouse and the gyro switches are off in the DS config.
  auto ds = model();  // neither switch: the mouse source and motion stay untouched
  launcher_model_set_source(ds.get(), 0, 2, 3, "Pad", "guid");
  launcher_model_set_mouse_source(ds.get(), 1);
  launcher_model_set_gyro_sensitivity(ds.get(), 2.0f);
  EXPECT_EQ(ds->settings.source[0], 2);
  EXPECT_FALSE(ds->mouse_enabled);
  EXPECT_FLOAT_EQ(ds->gyro_sensitivity, 0.0f);
}

TEST_F(CaptureTest, DeadZonesAreClampedPerPlayer) {
  auto m = model("PLAYSTATION", 8);
  struct Case {
    int player, pct, slot, want;
  } const cases[] = {{0, 25, 0, 25}, {1, 150, 1, 100}, {7, -5, 7, 0}, {9, 40, 7, 40}, {-1, 60, 0, 60}};
  for (const Case& c : cases) {
    launcher_model_set_deadzone(m.get(), c.player, c.pct);
    EXPECT_EQ(m->settings.deadzone[c.slot], c.want) << c.player << " " << c.pct;
  }
}

TEST_F(CaptureTest, ResettingAPlayerCopiesOnlyThatPlayersDefaults) {
  RecompLauncherCSettings defaults{};
  for (int p = 0; p < 8; ++p)
    for (int b = 0; b < 24; ++b) {
      // Key and pad defaults differ by one and by 100 per player, so a copy from the wrong player
      // or field would show.
      defaults.key_binds[p][b] = 100 * p + b + 1;
      defaults.pad_binds[p][b] = 100 * p + b + 2;
    }
  RecompLauncherCConfig c = ds_config();
  c.system_name = "PLAYSTATION";
  c.players = 8;
  c.defaults = &defaults;
  RecompLauncherCSettings s{};
  // Values no default has, so the test can tell which rows were overwritten.
  s.key_binds[7][23] = -9;
  s.key_binds[6][0] = -8;
  auto m = new_model();
  launcher_model_init(m.get(), &s, &c, nullptr);
  // Player 11 is clamped to 7 with eight players; only row 7 is copied, and row 6 keeps the
  // record's values.
  launcher_model_reset_player_bindings(m.get(), 11);  // clamped to the last player
  EXPECT_EQ(std::memcmp(m->settings.key_binds[7], defaults.key_binds[7], sizeof defaults.key_binds[7]), 0);
  EXPECT_EQ(std::memcmp(m->settings.pad_binds[7], defaults.pad_binds[7], sizeof defaults.pad_binds[7]), 0);
  EXPECT_EQ(m->settings.key_binds[6][0], -8);
  EXPECT_EQ(m->settings.pad_binds[6][0], 0);

  c.defaults = nullptr;  // no defaults record: nothing to reset to
  // The same model is initialised again with the changed config before each reset.
  launcher_model_init(m.get(), &s, &c, nullptr);
  launcher_model_reset_player_bindings(m.get(), 7);
  EXPECT_EQ(m->settings.key_binds[7][23], -9);

  c.defaults = &defaults;
  c.record_bindings = 0;  // the bindings are not the settings record's
  launcher_model_init(m.get(), &s, &c, nullptr);
  launcher_model_reset_player_bindings(m.get(), 7);
  EXPECT_EQ(m->settings.key_binds[7][23], -9);
}

TEST_F(CaptureTest, SkipToggleAsksOnlyWhenTurningSkippingOn) {
  auto m = model();
  // Turning skipping on asks first and changes nothing until confirmed.
  launcher_model_request_skip_toggle(m.get());
  EXPECT_TRUE(m->skip_confirm_pending);
  EXPECT_EQ(m->settings.skip_launcher, 0);
  launcher_model_skip_cancel(m.get());
  EXPECT_FALSE(m->skip_confirm_pending);
  EXPECT_EQ(m->settings.skip_launcher, 0);

  launcher_model_request_skip_toggle(m.get());
  launcher_model_skip_confirm(m.get());
  EXPECT_FALSE(m->skip_confirm_pending);
  EXPECT_EQ(m->settings.skip_launcher, 1);

  launcher_model_request_skip_toggle(m.get());  // on: off at once, no question
  EXPECT_EQ(m->settings.skip_launcher, 0);
  EXPECT_FALSE(m->skip_confirm_pending);
}

// Anything a page can leave waiting for a key, a pad or an answer.
bool anything_armed(const LauncherModel& m) {
  return m.capturing || m.capture_pad || m.assist_capture || m.map_all || m.wait_release || m.hotkey_capture ||
         m.camera_capture || m.skip_confirm_pending || m.restore_pending || m.content.bios_confirm_pending ||
         m.content.pgo_confirm_pending || m.content.fmv_confirm_pending;
}

// what names the case; arm leaves one kind of capture or question pending on a fresh model.
struct ArmCase {
  const char* what;
  const char* system;
  void (*arm)(LauncherModel*);
};

TEST_F(CaptureTest, LeavingAPageEndsWhatItArmedAndLaterInputBindsNothing) {
  static const char* const labels[] = {"Menu"};
  const ArmCase cases[] = {
      {"key capture", "NINTENDO DS", [](LauncherModel* m) { launcher_model_begin_capture(m, 4); }},
      {"pad capture", "NINTENDO DS", [](LauncherModel* m) { launcher_model_begin_pad_capture(m, 4); }},
      {"pad capture waiting for release", "NINTENDO DS",
       [](LauncherModel* m) {
         launcher_model_begin_pad_capture(m, 4);
         m->wait_release = true;
       }},
      {"second key slot", "PLAYSTATION", [](LauncherModel* m) { launcher_model_begin_capture_slot(m, 3, 1); }},
      {"map-all run", "PLAYSTATION",
       [](LauncherModel* m) {
         launcher_model_begin_map_all(m);
         launcher_model_map_all_advance(m);
       }},
      {"shortcut capture", "NINTENDO DS", [](LauncherModel* m) { launcher_model_begin_assist_capture(m, 0, 1); }},
      {"hotkey capture", "NINTENDO DS", [](LauncherModel* m) { launcher_model_begin_hk_capture(m, 2); }},
      {"camera capture", "NINTENDO DS", [](LauncherModel* m) { launcher_model_begin_camera_capture(m, 1); }},
      {"skip question", "NINTENDO DS", [](LauncherModel* m) { launcher_model_request_skip_toggle(m); }},
      {"restore question", "NINTENDO DS", [](LauncherModel* m) { launcher_model_request_restore_defaults(m); }},
      {"BIOS question", "PLAYSTATION",
       [](LauncherModel* m) {
         m->content.bios_confirm_pending = true;
         std::strcpy(m->content.bios_pending, "scph1001.bin");
       }},
      {"FMV rebuild questions", "PLAYSTATION",
       [](LauncherModel* m) { m->content.pgo_confirm_pending = m->content.fmv_confirm_pending = true; }},
  };
  // A zeroed defaults record, and one host shortcut so that shortcut index 0 can be armed.
  RecompLauncherCSettings defaults{};
  for (const ArmCase& c : cases) {
    SCOPED_TRACE(c.what);
    RecompLauncherCConfig config = ds_config();
    config.system_name = c.system;
    config.defaults = &defaults;
    config.host_shortcut_labels = labels;
    config.host_shortcut_count = 1;
    auto m = model_with(config);
    c.arm(m.get());
    ASSERT_TRUE(anything_armed(*m));
    // A byte-for-byte copy of the settings, compared after the later key and pad.
    RecompLauncherCSettings before;
    std::memcpy(&before, &m->settings, sizeof before);

    launcher_model_leave_page(m.get());
    EXPECT_FALSE(anything_armed(*m));
    // Leaving a page also empties the pending BIOS file name, not only the flag.
    EXPECT_EQ(m->content.bios_pending[0], '\0');
    // Both kinds of input arrive after leaving; neither may change any byte of the settings.
    launcher_model_set_captured_key(m.get(), 20);
    launcher_model_set_captured_pad(m.get(), 3);
    EXPECT_EQ(std::memcmp(&before, &m->settings, sizeof before), 0) << "a key or pad after leaving was bound";
  }
}

TEST_F(CaptureTest, LeavingAPageKeepsPlaysBiosPrompt) {
  auto m = model();
  // The PLAY prompt is the one question that outlives a page change.
  m->content.bios_play_prompt = true;  // PLAY is on every page: its question is the window's
  launcher_model_leave_page(m.get());
  EXPECT_TRUE(m->content.bios_play_prompt);
  // A null model is accepted here too.
  launcher_model_leave_page(nullptr);
}

TEST(ModelNullTolerance, OperationsAcceptANullModel) {
  // Calls that return a count or a flag return 0 for a null model; the others do nothing.
  EXPECT_EQ(launcher_model_begin_capture(nullptr, 0), 0);
  EXPECT_EQ(launcher_model_begin_pad_capture(nullptr, 0), 0);
  launcher_model_begin_assist_capture(nullptr, 0, 0);
  launcher_model_begin_hk_capture(nullptr, 0);
  launcher_model_cancel_capture(nullptr);
  launcher_model_set_captured_key(nullptr, 4);
  launcher_model_set_captured_pad(nullptr, 4);
  launcher_model_set_source(nullptr, 0, 2, 0, "x", "y");
  launcher_model_set_deadzone(nullptr, 0, 5);
  launcher_model_reset_player_bindings(nullptr, 0);
  launcher_model_reset_assist_bindings(nullptr);
  launcher_model_request_skip_toggle(nullptr);
  launcher_model_skip_confirm(nullptr);
  launcher_model_skip_cancel(nullptr);
  launcher_model_set_rom(nullptr, "x");
  launcher_model_commit(nullptr, nullptr);
  launcher_model_set_view(nullptr, 1);
  launcher_model_open_config(nullptr, 1);
  launcher_model_init(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace
