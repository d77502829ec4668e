// Model init, validation, views, name tables, restore-defaults and commit.
#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "model_test_support.h"

namespace {

using modeltest::ModelTest;

// One row: the system name picks the profile, players is the configured count and expected is the
// player count init should set.
struct PlayerCase {
  const char* system_name;
  int players;
  int expected;
};

// Traced: a count of 0 means 2 before the profile limit applies, so the DS, limited to one player,
// ends at 1; counts are clamped into 1 up to the profile's maximum, so 12 on the PlayStation gives
// 8, -3 gives 1 and 6 on the Nintendo 64 gives 4.
TEST_F(ModelTest, PlayerCountDefaultsClampsAndFollowsTheProfile) {
  const PlayerCase cases[] = {
      {"SUPER NINTENDO", 0, 2},  // 0 means 2
      {"NINTENDO DS", 0, 1},     // ... then the DS allows one
      {"NINTENDO DS", 4, 1},
      {"PLAYSTATION", 12, 8},
      {"PLAYSTATION", -3, 1},
      {"NINTENDO 64", 4, 4},
      {"NINTENDO 64", 6, 4},
      {"SUPER NINTENDO", 1, 1},
  };
  for (const PlayerCase& c : cases) {
    SCOPED_TRACE(std::string(c.system_name) + " players=" + std::to_string(c.players));
    // A fresh zero-filled configuration per row, so only the name and count differ.
    RecompLauncherCConfig config{};
    config.system_name = c.system_name;
    config.players = c.players;
    auto m = new_model();
    launcher_model_init(m.get(), nullptr, &config, nullptr);
    EXPECT_EQ(m->player_count, c.expected);
  }
}

// With neither settings nor configuration, init falls back to the SNES profile, the default texts,
// two players, view 0, assist speed 2 and rewind depth 50 with interval 15.
TEST_F(ModelTest, NoConfigurationGivesTheDefaultProfileAndTexts) {
  auto m = new_model();
  std::memset(m.get(), 0x5a, sizeof *m);  // init must not rely on a zeroed record
  launcher_model_init(m.get(), nullptr, nullptr, nullptr);
  // Compared by address: the model points at the profile object.
  EXPECT_EQ(m->profile, &kSystemProfileSnes);
  EXPECT_STREQ(m->title, "Unknown Game");
  EXPECT_STREQ(m->subtitle, "");
  EXPECT_STREQ(m->media_noun, "ROM");
  EXPECT_STREQ(m->sidecar_name, "rom.cfg");
  EXPECT_EQ(m->player_count, 2);
  EXPECT_EQ(m->view, 0);
  EXPECT_FALSE(m->has_rom);
  EXPECT_FALSE(m->has_defaults);
  EXPECT_EQ(m->assist_speed, 2);
  EXPECT_EQ(m->settings.rewind_depth, 50);
  EXPECT_EQ(m->settings.rewind_interval, 15);
  EXPECT_EQ(m->settings.key_binds[0][0], 0);
  EXPECT_STREQ(m->rom_display_name, "(none)");
}

TEST_F(ModelTest, ConfigurationTextsListsAndSwitchesAreTaken) {
  // Static so the arrays outlive the model, which keeps the same pointer rather than copying the
  // list, as the layout_labels expectation checks by address.
  static const char* const layouts[] = {"Stacked", "Side by side"};
  RecompLauncherCNetplayCallbacks netplay{};
  // Starts from the DS configuration and changes only the fields the expectations are about.
  RecompLauncherCConfig c = ds_config();
  c.subtitle = "EU";
  c.sidecar_name = "";  // empty: the default name
  c.layout_labels = layouts;
  c.layout_count = 2;
  c.rom_patterns = layouts;
  c.rom_pattern_count = 0;  // a zero count makes the list absent
  c.language_labels = nullptr;
  c.language_count = 3;  // so does a missing pointer
  c.netplay_enabled = 1;  // without a table: not enabled
  auto m = new_model();
  launcher_model_init(m.get(), nullptr, &c, nullptr);
  // The title comes from the DS configuration.
  EXPECT_STREQ(m->title, "Larkmoor");
  EXPECT_STREQ(m->subtitle, "EU");
  EXPECT_STREQ(m->media_noun, "ROM");
  EXPECT_STREQ(m->sidecar_name, "rom.cfg");
  EXPECT_EQ(m->layout_labels, layouts);
  EXPECT_EQ(m->layout_count, 2);
  EXPECT_EQ(m->rom_patterns, nullptr);
  EXPECT_EQ(m->rom_pattern_count, 0);
  EXPECT_EQ(m->language_count, 0);
  // These three switches are copied from the DS configuration as given.
  EXPECT_TRUE(m->offer_render_scale);
  EXPECT_TRUE(m->record_bindings);
  EXPECT_FALSE(m->offer_mouse);
  EXPECT_FALSE(m->netplay_enabled);
  EXPECT_EQ(m->profile, &kSystemProfileNds);

  // With the table supplied, a fresh init of the same model turns netplay on.
  c.netplay = &netplay;
  launcher_model_init(m.get(), nullptr, &c, nullptr);
  EXPECT_TRUE(m->netplay_enabled);
}

struct RewindCase {
  // Stored depth and interval, then the values init should leave.
  int depth, interval;
  int want_depth, want_interval;
};

TEST_F(ModelTest, RewindSettingsAreAlwaysValidated) {
  // Traced: depths 100, 200 and 150 are kept while 75, 0 and -50 become 50; intervals 12 and 1 are
  // kept while 30, 0, 7 and -1 become 15.
  const RewindCase cases[] = {
      {100, 30, 100, 15},  // 30 is offered by the cycle but not kept
      {200, 12, 200, 12},  {150, 1, 150, 1}, {75, 0, 50, 15}, {0, 7, 50, 15}, {-50, -1, 50, 15},
  };
  for (const RewindCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.depth) + "/" + std::to_string(c.interval));
    RecompLauncherCSettings s{};
    s.rewind_depth = c.depth;
    s.rewind_interval = c.interval;
    auto m = new_model();
    launcher_model_init(m.get(), &s, nullptr, nullptr);  // no configuration: still validated
    EXPECT_EQ(m->settings.rewind_depth, c.want_depth);
    EXPECT_EQ(m->settings.rewind_interval, c.want_interval);
  }
}

TEST_F(ModelTest, AssistSpeedStartsAtTheConfiguredMinimum) {
  // Traced: a minimum of 0 or below gives the default 2 whatever the maximum; a positive minimum
  // is taken as it is, even 3 above a maximum of 1.
  struct Case {
    int min, max, want;
  } const cases[] = {{0, 0, 2}, {-4, 9, 2}, {1, 5, 1}, {3, 1, 3}, {6, 8, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    RecompLauncherCConfig config = ds_config();
    config.assist_speed_min = c.min;
    config.assist_speed_max = c.max;
    auto m = new_model();
    launcher_model_init(m.get(), nullptr, &config, nullptr);
    EXPECT_EQ(m->assist_speed, c.want);
  }
}

// One optional rule each: the setting is repaired only with its switch on.
struct OptionalCase {
  const char* name;
  std::function<void(RecompLauncherCConfig&)> offer;
  std::function<void(RecompLauncherCSettings&)> store;
  std::function<void(const LauncherModel&)> check_on;
  std::function<void(const LauncherModel&)> check_off;
};

// Every case runs twice, once with its switch on and once off, each time with a fresh model and
// settings.
TEST_F(ModelTest, OptionalSettingsAreValidatedOnlyWhenOffered) {
  static const char* const aspects[] = {"4:3", "16:9", "21:9"};
  static const char* const languages[] = {"English", "Deutsch"};
  // The checks with the switch off expect the stored value back unchanged, so each repair is shown
  // to hang on its own switch. The gyro case stores nothing and checks only that the sensitivity
  // starts at 1.0 when offered and 0 when not.
  const std::vector<OptionalCase> cases = {
      {"supersampling and resolution", [](auto& c) { c.offer_render_scale = 1; },
       [](auto& s) {
         s.supersampling = 9;
         s.resolution = 5;
       },
       [](const LauncherModel& m) {
         // Supersampling 9 is clamped to 4, while resolution 5, not in the DS list, is reset to 1
         // rather than to the nearest entry.
         EXPECT_EQ(m.settings.supersampling, 4);
         EXPECT_EQ(m.settings.resolution, 1);
       },
       [](const LauncherModel& m) {
         EXPECT_EQ(m.settings.supersampling, 9);
         EXPECT_EQ(m.settings.resolution, 5);
       }},
      {"window width", [](auto& c) { c.offer_window_size = 1; }, [](auto& s) { s.window_width = 1000; },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.window_width, 960); },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.window_width, 1000); }},
      {"aspect labels", [](auto& c) {
         // Three labels: a stored 7 is clamped to 2, the last index.
         c.aspect_labels = aspects;
         c.aspect_count = 3;
       },
       [](auto& s) { s.display_aspect = 7; },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.display_aspect, 2); },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.display_aspect, 7); }},
      {"aspect mask without 21:9", [](auto& c) { c.aspect_mask = 2; }, [](auto& s) { s.display_aspect = 2; },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.display_aspect, 1); },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.display_aspect, 2); }},
      {"aspect mask 21:9 only", [](auto& c) { c.aspect_mask = 4; }, [](auto& s) { s.display_aspect = 1; },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.display_aspect, 0); },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.display_aspect, 1); }},
      {"aspect mask both", [](auto& c) { c.aspect_mask = 6; }, [](auto& s) { s.display_aspect = 5; },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.display_aspect, 2); },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.display_aspect, 5); }},
      {"language", [](auto& c) {
         // Two languages: a stored 5 is clamped to index 1.
         c.language_labels = languages;
         c.language_count = 2;
       },
       [](auto& s) { s.language = 5; }, [](const LauncherModel& m) { EXPECT_EQ(m.settings.language, 1); },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.language, 5); }},
      {"screen kind without a list", [](auto& c) { c.offer_screen_kind = 1; }, [](auto& s) { s.screen_kind = 9; },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.screen_kind, 3); },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.screen_kind, 9); }},
      {"texture filter", [](auto& c) { c.offer_texture_filter = 1; }, [](auto& s) { s.texture_filter = 5; },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.texture_filter, 1); },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.texture_filter, 5); }},
      {"fmv filter", [](auto& c) { c.offer_fmv_filter = 1; }, [](auto& s) { s.fmv_filter = 0; },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.fmv_filter, 4); },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.fmv_filter, 0); }},
      {"interpolation rate", [](auto& c) { c.offer_frame_interp = 1; }, [](auto& s) { s.interp_fps = 100; },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.interp_fps, 0); },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.interp_fps, 100); }},
      {"vsync", [](auto& c) { c.offer_vsync_modes = 1; }, [](auto& s) { s.vsync = 4; },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.vsync, 1); },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.vsync, 4); }},
      {"run-ahead", [](auto& c) { c.offer_run_ahead = 1; }, [](auto& s) { s.run_ahead = 9; },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.run_ahead, 4); },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.run_ahead, 9); }},
      {"dead zone steps", [](auto& c) { c.deadzone_steps = 1; },
       [](auto& s) {
         // Players 1 and 2 get the rule and player 3 does not.
         s.deadzone[0] = 37;
         s.deadzone[1] = 80;
         s.deadzone[2] = 37;
       },
       [](const LauncherModel& m) {
         // Traced: 37 becomes 35 and 80 becomes 50.
         EXPECT_EQ(m.settings.deadzone[0], 35);
         EXPECT_EQ(m.settings.deadzone[1], 50);
         EXPECT_EQ(m.settings.deadzone[2], 37);  // only the first two players have the rule
       },
       [](const LauncherModel& m) { EXPECT_EQ(m.settings.deadzone[0], 37); }},
      {"mouse block", [](auto& c) { c.offer_mouse = 1; }, [](auto& s) { s.source[0] = 2; },
       [](const LauncherModel& m) {
         // With the mouse offered, a source of 2 becomes 1 and the mouse block gets its starting
         // values: enabled, sensitivity 0.06, only the Y axis inverted, binds 0, 2 and -1.
         EXPECT_EQ(m.settings.source[0], 1);
         EXPECT_TRUE(m.mouse_enabled);
         EXPECT_FLOAT_EQ(m.mouse_sensitivity, 0.06f);
         EXPECT_FALSE(m.mouse_invert_x);
         EXPECT_TRUE(m.mouse_invert_y);
         EXPECT_EQ(m.mouse_binds[0], 0);
         EXPECT_EQ(m.mouse_binds[1], 2);
         EXPECT_EQ(m.mouse_binds[2], -1);
       },
       [](const LauncherModel& m) {
         EXPECT_EQ(m.settings.source[0], 2);
         EXPECT_FALSE(m.mouse_enabled);
       }},
      {"gyro", [](auto& c) { c.offer_gyro = 1; }, [](auto&) {},
       [](const LauncherModel& m) { EXPECT_FLOAT_EQ(m.gyro_sensitivity, 1.0f); },
       [](const LauncherModel& m) { EXPECT_FLOAT_EQ(m.gyro_sensitivity, 0.0f); }},
  };
  for (const OptionalCase& c : cases) {
    for (bool on : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (on ? " offered" : " not offered"));
      RecompLauncherCConfig config = ds_config();
      // The DS configuration offers render scale, which would repair supersampling and resolution
      // in every case; switching it off leaves only the rule each case turns on, and the first
      // case turns it back on.
      config.offer_render_scale = 0;
      // The switch is applied only in the pass that expects the repair.
      if (on) c.offer(config);
      RecompLauncherCSettings s{};
      c.store(s);
      auto m = new_model();
      launcher_model_init(m.get(), &s, &config, nullptr);
      (on ? c.check_on : c.check_off)(*m);
    }
  }
}

TEST_F(ModelTest, ProfileDrivenRulesUseTheChosenProfile) {
  // Traced: the Game Boy Advance has five screen kinds, so 9 becomes 4; the Game Boy Color sends
  // -2 to 0 and keeps 0 widescreen cells; the Genesis turns 0 cells into 8 and clamps 20 to 16 and
  // -1 to 1.
  struct Case {
    const char* system;
    int screen_kind, ws_cells;
    int want_kind, want_cells;
  } const cases[] = {
      {"GAME BOY ADVANCE", 9, 0, 4, 0},  // five screen kinds; no widescreen cells
      {"GAME BOY COLOR", -2, 0, 0, 0},
      {"SEGA GENESIS", 2, 0, 2, 8},  // 0 cells becomes 8
      {"SEGA GENESIS", 2, 20, 2, 16},
      {"SEGA GENESIS", 2, -1, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    // Zero-filled configuration, so only the profile and the screen-kind switch matter.
    RecompLauncherCConfig config{};
    config.system_name = c.system;
    config.offer_screen_kind = 1;
    RecompLauncherCSettings s{};
    s.screen_kind = c.screen_kind;
    s.ws_cells = c.ws_cells;
    auto m = new_model();
    launcher_model_init(m.get(), &s, &config, nullptr);
    EXPECT_EQ(m->settings.screen_kind, c.want_kind);
    EXPECT_EQ(m->settings.ws_cells, c.want_cells);
  }
}

TEST_F(ModelTest, DsConfigurationKeepsValidValuesAndSettingsAreCopiedWhole) {
  // All stored values are valid for the DS configuration, so the record after init is byte for
  // byte the one passed in, bindings and shader path included.
  RecompLauncherCConfig c = ds_config();
  RecompLauncherCSettings s{};
  s.resolution = 3;
  s.supersampling = 2;
  s.rewind_depth = 100;
  s.rewind_interval = 4;
  s.volume = 77;
  s.key_binds[0][5] = 29;
  std::strcpy(s.shader, "crt.glsl");
  auto m = new_model();
  launcher_model_init(m.get(), &s, &c, nullptr);
  EXPECT_EQ(std::memcmp(&m->settings, &s, sizeof s), 0);
}

TEST_F(ModelTest, BindingTextsStartFromPlayerOneDefaults) {
  // Player 1's default key names for the DS's twelve buttons.
  const char* const p1[] = {"Up", "Down", "Left", "Right", "X", "Z", "S", "A", "D", "C", "Enter", "RShift"};
  RecompLauncherCConfig c = ds_config();
  auto m = new_model();
  launcher_model_init(m.get(), nullptr, &c, nullptr);
  for (int b = 0; b < 12; ++b) {
    SCOPED_TRACE(b);
    // Player 1's first key slot holds the default names, its second slot and every pad slot read
    // "(unbound)", and player 2 has nothing bound.
    EXPECT_STREQ(m->key_text[0][b][0], p1[b]);
    EXPECT_STREQ(m->key_text[0][b][1], "(unbound)");
    EXPECT_STREQ(m->key_text[1][b][0], "(unbound)");
    EXPECT_STREQ(m->pad_text[0][b], "(unbound)");
    EXPECT_STREQ(m->pad_text[1][b], "(unbound)");
    EXPECT_STREQ(m->key_text[2][b][0], "");  // players 3 to 8 are left to the stores
  }
  EXPECT_STREQ(m->key_text[0][12][0], "");  // past the DS's twelve buttons

  // Init on the same model with the PlayStation profile, which has 24 buttons, so buttons 12 to 23
  // now read "(unbound)" for keys and pads.
  RecompLauncherCConfig psx{};
  psx.system_name = "PLAYSTATION";
  launcher_model_init(m.get(), nullptr, &psx, nullptr);
  EXPECT_STREQ(m->key_text[0][11][0], "RShift");
  EXPECT_STREQ(m->key_text[0][12][0], "(unbound)");
  EXPECT_STREQ(m->key_text[0][23][0], "(unbound)");
  EXPECT_STREQ(m->pad_text[1][23], "(unbound)");

  // The NES profile ends at button 7, "A".
  RecompLauncherCConfig nes{};
  nes.system_name = "NINTENDO ENTERTAINMENT SYSTEM";
  launcher_model_init(m.get(), nullptr, &nes, nullptr);
  EXPECT_STREQ(m->key_text[0][7][0], "A");
  EXPECT_STREQ(m->key_text[0][8][0], "");  // init cleared what the PlayStation run wrote
}

// Named ranges traced: views 0 to 7, hotkeys 0 to 17 and buttons 0 to 11; every other index,
// negative ones and INT_MIN included, reads "?".
TEST(ModelNames, TablesAnswerQuestionMarkPastTheirEnd) {
  struct Case {
    const char* (*fn)(int);
    int index;
    const char* want;
  } const cases[] = {
      {launcher_view_name, 0, "Dashboard"},
      {launcher_view_name, 5, "Assist Tools"},
      {launcher_view_name, 7, "Lobby"},
      {launcher_view_name, 8, "?"},  // views 8 and 9 exist but have no name
      {launcher_view_name, -1, "?"},
      {launcher_hotkey_name, 0, "Fullscreen"},
      {launcher_hotkey_name, 3, "Pause (dimmed)"},
      {launcher_hotkey_name, 17, "Fast-forward toggle"},
      {launcher_hotkey_name, 18, "?"},
      {launcher_hotkey_name, INT_MIN, "?"},
      {launcher_button_name, 0, "Up"},
      {launcher_button_name, 11, "Select"},
      {launcher_button_name, 12, "?"},
      {launcher_button_name, -1, "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_STREQ(c.fn(c.index), c.want);
  }
}

// Records the calls of the netplay activity notifier.
struct ActivityLog {
  std::vector<int> calls;
  // A plain static function, so it converts to the C callback pointer; the user pointer carries
  // the log it appends to.
  static void record(void* user, int32_t active) { static_cast<ActivityLog*>(user)->calls.push_back(active); }
};

TEST_F(ModelTest, OnlineViewsStartAndTheDashboardStopsTheNetplayService) {
  ActivityLog log;
  RecompLauncherCNetplayCallbacks netplay{};
  // The callback receives this pointer as its user argument.
  netplay.user = &log;
  netplay.activity = ActivityLog::record;
  RecompLauncherCConfig c = ds_config();
  c.netplay_enabled = 1;
  c.netplay = &netplay;
  auto m = new_model();
  launcher_model_init(m.get(), nullptr, &c, nullptr);

  // Traced log: view 3 starts the service (1), view 7 and page 2 call nothing, the dashboard 0
  // stops it (0), a second 0 calls nothing, and view 9 starts it again (1).
  launcher_model_set_view(m.get(), 3);
  launcher_model_set_view(m.get(), 7);  // already running: no second call
  launcher_model_set_view(m.get(), 2);  // leaving to another page keeps it running
  EXPECT_TRUE(m->netplay_active);
  launcher_model_set_view(m.get(), 0);
  launcher_model_set_view(m.get(), 0);
  launcher_model_set_view(m.get(), 9);
  EXPECT_EQ(log.calls, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(m->view, 9);

  // Without netplay the online views are still pages, and nobody is told.
  RecompLauncherCConfig off = ds_config();
  off.netplay = &netplay;  // table without the switch
  launcher_model_init(m.get(), nullptr, &off, nullptr);
  log.calls.clear();
  launcher_model_set_view(m.get(), 8);
  EXPECT_EQ(m->view, 8);
  EXPECT_FALSE(m->netplay_active);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(ModelTest, ViewsOutOfRangeAreIgnoredAndLeavingTheNetplayViewClearsItsStatus) {
  auto m = new_model();
  launcher_model_init(m.get(), nullptr, nullptr, nullptr);
  // Views outside 0..9 leave the view and status as they were, and returning to the current view 3
  // keeps the status too.
  launcher_model_set_view(m.get(), 3);
  m->netplay_status = true;
  for (int bad : {10, -1, INT_MAX, INT_MIN}) launcher_model_set_view(m.get(), bad);
  EXPECT_EQ(m->view, 3);
  EXPECT_TRUE(m->netplay_status);
  launcher_model_set_view(m.get(), 3);
  EXPECT_TRUE(m->netplay_status);
  // Opening the configuration moves to view 2, clamps the tab to 7 and later -4 to 0, and clears
  // the netplay status set while on view 3.
  launcher_model_open_config(m.get(), 12);
  EXPECT_EQ(m->view, 2);
  EXPECT_EQ(m->config_tab, 7);
  EXPECT_FALSE(m->netplay_status);
  launcher_model_open_config(m.get(), -4);
  EXPECT_EQ(m->config_tab, 0);
}

TEST_F(ModelTest, RestoreDefaultsCopiesEverythingAndRepairsOnlyThreeRules) {
  RecompLauncherCSettings defaults{};
  defaults.resolution = 3;
  defaults.supersampling = 9;  // not repaired by a restore
  defaults.rewind_depth = 70;
  defaults.rewind_interval = 30;
  defaults.run_ahead = 9;
  defaults.volume = 80;
  // Player 1's keys and pads get distinct default binds; player 2's stay 0, so the restore also
  // clears the stored 42.
  for (int b = 0; b < 12; ++b) {
    defaults.key_binds[0][b] = 4 + b;
    defaults.pad_binds[0][b] = 1 + b;
  }
  RecompLauncherCConfig c = ds_config();
  c.defaults = &defaults;
  RecompLauncherCSettings s{};
  s.resolution = 1;
  s.volume = 10;
  s.key_binds[0][3] = 99;
  s.pad_binds[0][3] = 99;
  s.key_binds[1][0] = 42;
  auto m = new_model();
  launcher_model_init(m.get(), &s, &c, nullptr);
  // Defaults are copied at init, so editing them afterwards does not change what a restore brings
  // back.
  defaults.volume = 5;  // the model keeps its own copy

  // The restore is two steps: a request marks it pending, and cancelling clears the mark without
  // touching the settings.
  ASSERT_TRUE(launcher_model_can_restore_defaults(m.get()));
  launcher_model_request_restore_defaults(m.get());
  EXPECT_TRUE(m->restore_pending);
  launcher_model_cancel_restore_defaults(m.get());
  EXPECT_FALSE(m->restore_pending);
  EXPECT_EQ(m->settings.volume, 10);

  launcher_model_request_restore_defaults(m.get());
  // The restore copies the defaults whole and then repairs only rewind depth 70 to 50, interval 30
  // to 15 and run-ahead 9 to 4; supersampling 9 stays.
  launcher_model_restore_defaults(m.get());
  EXPECT_FALSE(m->restore_pending);
  EXPECT_EQ(m->settings.volume, 80);
  EXPECT_EQ(m->settings.resolution, 3);
  EXPECT_EQ(m->settings.supersampling, 9);
  EXPECT_EQ(m->settings.rewind_depth, 50);
  EXPECT_EQ(m->settings.rewind_interval, 15);
  EXPECT_EQ(m->settings.run_ahead, 4);
  EXPECT_EQ(std::memcmp(m->settings.key_binds, defaults.key_binds, sizeof defaults.key_binds), 0);
  EXPECT_EQ(std::memcmp(m->settings.pad_binds, defaults.pad_binds, sizeof defaults.pad_binds), 0);
}

// Without defaults the request marks nothing pending and the restore leaves the settings, the
// run-ahead 9 included, as init left them.
TEST_F(ModelTest, RestoreFamilyWithoutDefaultsOrModelDoesNothing) {
  RecompLauncherCConfig c = ds_config();
  RecompLauncherCSettings s{};
  s.volume = 33;
  s.run_ahead = 9;
  auto m = new_model();
  launcher_model_init(m.get(), &s, &c, nullptr);
  EXPECT_FALSE(launcher_model_can_restore_defaults(m.get()));
  launcher_model_request_restore_defaults(m.get());
  EXPECT_FALSE(m->restore_pending);
  launcher_model_restore_defaults(m.get());
  EXPECT_EQ(m->settings.volume, 33);
  EXPECT_EQ(m->settings.run_ahead, 9);

  // Each member of the family accepts a null model.
  EXPECT_FALSE(launcher_model_can_restore_defaults(nullptr));
  launcher_model_request_restore_defaults(nullptr);
  launcher_model_cancel_restore_defaults(nullptr);
  launcher_model_restore_defaults(nullptr);
}

TEST_F(ModelTest, CommitCopiesTheSettingsAndAlwaysPersistsTheRom) {
  // A 4096-byte file in the current directory serves as the ROM.
  lngtest::write_file(cwd / "game.nds", std::string(4096, 'g'));
  RecompLauncherCConfig c{};  // no criteria: any readable ROM is persisted
  c.system_name = "NINTENDO DS";
  auto m = new_model();
  // The ROM is given by a relative path.
  launcher_model_init(m.get(), nullptr, &c, "game.nds");
  launcher_model_set_deadzone(m.get(), 0, 25);

  // With no output record, commit only persists: rom.cfg in both the current and the executable
  // directory holds the absolute ROM path and a newline.
  launcher_model_commit(m.get(), nullptr);
  const std::string want = (modeltest::fs::current_path() / "game.nds").string() + "\n";
  EXPECT_EQ(lngtest::read_file(cwd / "rom.cfg"), want);
  EXPECT_EQ(lngtest::read_file(exe / "rom.cfg"), want);

  RecompLauncherCSettings out{};
  out.volume = 55;
  // A supplied record is overwritten whole, so its volume of 55 is replaced by the model's
  // settings, the deadzone of 25 included.
  launcher_model_commit(m.get(), &out);
  EXPECT_EQ(std::memcmp(&out, &m->settings, sizeof out), 0);
  EXPECT_EQ(out.deadzone[0], 25);
}

}  // namespace
