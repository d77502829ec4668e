// The system profile table, the choice of a profile, and the predicates that
// combine the profile with the configuration.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "model_test_support.h"

namespace {

using modeltest::ModelTest;

// All eleven profiles, so the table test can check that ids are unique and each profile is
// well-formed.
const SystemProfile* const kAllProfiles[] = {
    &kSystemProfileNds, &kSystemProfilePsx, &kSystemProfileSnes, &kSystemProfileN64,
    &kSystemProfileGenesis, &kSystemProfileNes, &kSystemProfileGba, &kSystemProfileGbc,
    &kSystemProfileGb, &kSystemProfile_smsgg, &kSystemProfile_vb};

// Copies entries until the nullptr terminator, capped at 16. A list with no terminator therefore
// shows as 16 entries, and a null list as empty.
std::vector<std::string> panel_list(const char* const* list) {
  std::vector<std::string> out;
  for (int i = 0; list != nullptr && list[i] != nullptr && i < 16; ++i) out.push_back(list[i]);
  return out;
}

// Pad button labels in table order, used to compare layouts across profiles.
std::vector<std::string> labels(const SystemProfile& p) {
  std::vector<std::string> out;
  for (int i = 0; i < p.button_count; ++i) out.push_back(p.pad_buttons[i].label);
  return out;
}

struct ChoiceCase {
  const char* system_name;
  int switch_on;  // 0 none, 1 pad modes, 2 window size, 3 renderer, 4 BIOS, 5 render scale
  const SystemProfile* want;
};

// Names match case-insensitively and only as the whole string, so extra words or a leading space
// make the name unknown. An unknown or empty name falls back to PSX when any switch is set, else
// to SNES. A known name wins over the switches.
TEST(ModelProfileChoice, NamesAliasesAndFallbacks) {
  // "NES" alone is not recognized and falls back to SNES, while "Nintendo" and "FAMICOM" select
  // the NES profile.
  const ChoiceCase cases[] = {
      {"NINTENDO DS", 0, &kSystemProfileNds},
      {"nintendo ds", 0, &kSystemProfileNds},
      {"Nintendo DS", 5, &kSystemProfileNds},
      {"NINTENDO DS LITE", 5, &kSystemProfilePsx},  // extra words: unknown, then the switches decide
      {"NINTENDO DS LITE", 0, &kSystemProfileSnes},
      {" NINTENDO DS", 0, &kSystemProfileSnes},
      {"PlayStation", 0, &kSystemProfilePsx},
      {"super nintendo", 5, &kSystemProfileSnes},
      {"NINTENDO 64", 0, &kSystemProfileN64},
      {"SEGA GENESIS", 0, &kSystemProfileGenesis},
      {"Genesis", 0, &kSystemProfileGenesis},
      {"GAME BOY ADVANCE", 0, &kSystemProfileGba},
      {"NINTENDO ENTERTAINMENT SYSTEM", 0, &kSystemProfileNes},
      {"Nintendo", 0, &kSystemProfileNes},
      {"FAMICOM", 0, &kSystemProfileNes},
      {"famicom disk system", 0, &kSystemProfileNes},
      {"NES", 0, &kSystemProfileSnes},
      {"game boy color", 0, &kSystemProfileGbc},
      {"GAME BOY", 0, &kSystemProfileGb},
      {"Master System", 0, &kSystemProfile_smsgg},
      {"VIRTUAL BOY", 0, &kSystemProfile_vb},
      {"", 0, &kSystemProfileSnes},
      {nullptr, 0, &kSystemProfileSnes},
      {nullptr, 1, &kSystemProfilePsx},
      {nullptr, 2, &kSystemProfilePsx},
      {nullptr, 3, &kSystemProfilePsx},
      {"", 4, &kSystemProfilePsx},
      {"", 5, &kSystemProfilePsx},
      {"XBOX", 4, &kSystemProfilePsx},
  };
  // Each case gets a fresh config with at most one switch on, chosen by switch_on.
  for (const ChoiceCase& c : cases) {
    // Failures are labelled with the name, printed as (null) when missing, and the switch number.
    SCOPED_TRACE(std::string(c.system_name ? c.system_name : "(null)") + " switch " + std::to_string(c.switch_on));
    RecompLauncherCConfig config{};
    config.system_name = c.system_name;
    config.offer_pad_modes = c.switch_on == 1;
    config.offer_window_size = c.switch_on == 2;
    config.offer_renderer = c.switch_on == 3;
    config.requires_bios = c.switch_on == 4;
    config.offer_render_scale = c.switch_on == 5;
    EXPECT_EQ(launcher_profile_choose(&config), c.want);
  }
  // A null config takes the no-switch fallback, SNES.
  EXPECT_EQ(launcher_profile_choose(nullptr), &kSystemProfileSnes);
}

// Choosing by each profile's display_name must return that profile, and every table must stay
// within the launcher's button, player and panel limits.
TEST(ModelProfileTable, EveryProfileIsWellFormedAndItsNameSelectsIt) {
  const std::set<std::string> panel_ids = {"game",   "controller", "identity", "tpak",    "save",
                                           "video",  "audio",      "input",    "system",  "solar",
                                           "hotkeys", "controller_config"};
  std::set<std::string> ids;
  for (const SystemProfile* p : kAllProfiles) {
    SCOPED_TRACE(p->id);
    // insert().second is false on a repeat, which flags a duplicate id.
    EXPECT_TRUE(ids.insert(p->id).second);
    RecompLauncherCConfig config{};
    config.system_name = p->display_name;
    EXPECT_EQ(launcher_profile_choose(&config), p);

    ASSERT_GT(p->button_count, 0);
    ASSERT_LE(p->button_count, RECOMP_LAUNCHER_MAX_BUTTONS);
    std::set<int> buttons;
    for (int i = 0; i < p->button_count; ++i) {
      ASSERT_NE(p->pad_buttons[i].label, nullptr);
      // Button indices must be distinct and in [0, RECOMP_LAUNCHER_MAX_BUTTONS).
      EXPECT_TRUE(buttons.insert(p->pad_buttons[i].button).second) << i;
      EXPECT_GE(p->pad_buttons[i].button, 0);
      EXPECT_LT(p->pad_buttons[i].button, RECOMP_LAUNCHER_MAX_BUTTONS);
    }
    // All three panel lists must be non-empty, terminated within 16 entries, and use only known
    // panel ids.
    for (const char* const* list : {p->dashboard_panels, p->settings_panels, p->controller_panels}) {
      const auto panels = panel_list(list);
      ASSERT_FALSE(panels.empty());
      ASSERT_LT(panels.size(), 16u) << "list without its ending entry";
      for (const std::string& id : panels) EXPECT_TRUE(panel_ids.count(id)) << id;
    }
    EXPECT_EQ(panel_list(p->controller_panels), std::vector<std::string>{"controller_config"});
    for (int i = 0; i < p->rom_pattern_count; ++i) EXPECT_EQ(p->rom_patterns[i][0], '*');
    for (int i = 0; i < p->screen_kind_count; ++i) EXPECT_NE(p->screen_kinds[i], nullptr);
    for (int i = 0; i < p->pad_mode_count; ++i) EXPECT_LE(p->pad_modes[i].buttons, p->button_count);
    // When present, bind_order must hold button_count distinct entries, the largest being
    // button_count - 1.
    if (p->bind_order != nullptr) {
      std::set<int> order(p->bind_order, p->bind_order + p->button_count);
      EXPECT_EQ(order.size(), static_cast<size_t>(p->button_count));
      EXPECT_EQ(*order.rbegin(), p->button_count - 1);
    }
    ASSERT_NE(p->pad_image, nullptr);
    ASSERT_NE(p->rom_filter_label, nullptr);
    EXPECT_GE(p->max_players, 1);
    EXPECT_LE(p->max_players, RECOMP_LAUNCHER_MAX_PLAYERS);
  }
}

// Pins every DS field: twelve buttons in index order, one player, no discs, modes or hotkeys, and
// two ROM patterns.
TEST(ModelProfileTable, DsProfileInFull) {
  const SystemProfile& p = kSystemProfileNds;
  EXPECT_STREQ(p.id, "nds");
  EXPECT_STREQ(p.display_name, "NINTENDO DS");
  EXPECT_STREQ(p.media_noun, "ROM");
  EXPECT_EQ(labels(p), (std::vector<std::string>{"Up", "Down", "Left", "Right", "A", "B", "X", "Y", "L", "R",
                                                 "Start", "Select"}));
  for (int i = 0; i < p.button_count; ++i) EXPECT_EQ(p.pad_buttons[i].button, i);
  EXPECT_STREQ(p.pad_image, "pad_nds.tga");
  EXPECT_EQ(p.pad_image_analog, nullptr);
  EXPECT_EQ(p.pad_image_digital, nullptr);
  EXPECT_EQ(p.max_players, 1);
  EXPECT_EQ(p.key_slots, 0);
  EXPECT_EQ(p.pad_mode_count, 0);
  EXPECT_EQ(p.bind_order, nullptr);
  // The four DS fields are checked together through their sum.
  EXPECT_EQ(p.has_transfer_pak + p.save_kind + p.widescreen_cells + p.uses_discs, 0);
  EXPECT_EQ(p.hotkey_mask, 0u);
  EXPECT_EQ(panel_list(p.dashboard_panels), (std::vector<std::string>{"game", "controller", "identity"}));
  EXPECT_EQ(panel_list(p.settings_panels), (std::vector<std::string>{"video", "audio", "input"}));
  EXPECT_EQ(p.screen_kind_count, 0);
  ASSERT_EQ(p.rom_pattern_count, 2);
  EXPECT_STREQ(p.rom_patterns[0], "*.nds");
  EXPECT_STREQ(p.rom_patterns[1], "*.srl");
  EXPECT_STREQ(p.rom_filter_label, "Nintendo DS ROM (.nds .srl)");
  EXPECT_EQ(p.renderer_labels, nullptr);
  EXPECT_EQ(p.fixed_sample_rate, 1);
  EXPECT_STREQ(p.brand_image, "brand_nds.tga");
  EXPECT_EQ(p.wordmark_image, nullptr);
}

TEST(ModelProfileTable, ParticularsOfTheOtherConsoles) {
  struct Row {
    const SystemProfile* p;
    int buttons, players, key_slots, save_kind, uses_discs, patterns;
    std::vector<std::string> dashboard, settings;
  };
  // Each row gives button count, players, key slots, save kind, disc use, pattern count, and the
  // dashboard and settings panel lists.
  const Row rows[] = {
      {&kSystemProfilePsx, 24, 8, 2, 2, 1, 5, {"game", "controller", "save"},
       {"video", "audio", "input", "system", "hotkeys"}},
      {&kSystemProfileSnes, 12, 2, 1, 1, 0, 4, {"game", "controller"}, {"video", "audio", "hotkeys"}},
      {&kSystemProfileN64, 18, 4, 1, 1, 0, 3, {"game", "controller", "tpak"}, {"video", "audio"}},
      {&kSystemProfileGenesis, 12, 4, 1, 1, 0, 4, {"game", "controller"}, {"video", "audio"}},
      {&kSystemProfileNes, 8, 4, 0, 1, 0, 1, {"game", "controller"}, {"video", "audio", "system"}},
      {&kSystemProfileGba, 10, 1, 0, 1, 0, 3, {"game", "controller"},
       {"video", "audio", "system", "solar", "hotkeys"}},
      {&kSystemProfileGbc, 8, 1, 2, 1, 0, 3, {"game", "controller"}, {"video", "audio"}},
      {&kSystemProfileGb, 8, 1, 2, 1, 0, 3, {"game", "controller"}, {"video", "audio"}},
      {&kSystemProfile_smsgg, 12, 2, 0, 1, 0, 0, {"game", "controller"}, {"video", "audio", "hotkeys"}},
      {&kSystemProfile_vb, 12, 2, 0, 1, 0, 0, {"game", "controller"}, {"video", "audio", "hotkeys"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.p->id);
    EXPECT_EQ(r.p->button_count, r.buttons);
    EXPECT_EQ(r.p->max_players, r.players);
    EXPECT_EQ(r.p->key_slots, r.key_slots);
    EXPECT_EQ(r.p->save_kind, r.save_kind);
    EXPECT_EQ(r.p->uses_discs, r.uses_discs);
    EXPECT_EQ(r.p->rom_pattern_count, r.patterns);
    EXPECT_EQ(panel_list(r.p->dashboard_panels), r.dashboard);
    EXPECT_EQ(panel_list(r.p->settings_panels), r.settings);
  }

  const SystemProfile& psx = kSystemProfilePsx;
  EXPECT_STREQ(psx.media_noun, "Disc");
  EXPECT_STREQ(psx.pad_buttons[4].label, "Triangle");
  EXPECT_STREQ(psx.pad_buttons[15].label, "Select");
  EXPECT_STREQ(psx.pad_buttons[16].label, "L-Stick Up");
  EXPECT_STREQ(psx.pad_buttons[23].label, "R-Stick Right");
  EXPECT_NE(psx.pad_image_analog, nullptr);
  EXPECT_NE(psx.pad_image_digital, nullptr);
  EXPECT_STREQ(psx.rom_patterns[3], "*.sbi");
  EXPECT_STREQ(psx.rom_filter_label, "PlayStation disc / SBI (.cue/.bin/.car/.sbi/.chd)");
  EXPECT_STREQ(psx.brand_image, "brand_psx.tga");
  // These four profiles share the same pad image file.
  for (const SystemProfile* p : {&kSystemProfilePsx, &kSystemProfileSnes, &kSystemProfile_smsgg, &kSystemProfile_vb})
    EXPECT_STREQ(p->pad_image, "pad.tga") << p->id;

  EXPECT_EQ(labels(kSystemProfileSnes), labels(kSystemProfileNds));
  EXPECT_EQ(labels(kSystemProfileGbc), labels(kSystemProfileNes));
  EXPECT_EQ(labels(kSystemProfileN64)[10], "C-Up");
  // The first 18 entries, N64's button count, are copied into a vector for comparison.
  const std::vector<int> n64_order(kSystemProfileN64.bind_order, kSystemProfileN64.bind_order + 18);
  EXPECT_EQ(n64_order, (std::vector<int>{4, 5, 6, 7, 0, 1, 2, 3, 14, 15, 16, 17, 10, 11, 12, 13, 8, 9}));
  EXPECT_EQ(kSystemProfileN64.has_transfer_pak, 1);
  EXPECT_STREQ(kSystemProfileN64.wordmark_image, "wordmark_n64.tga");

  const SystemProfile& gen = kSystemProfileGenesis;
  EXPECT_EQ(labels(gen)[11], "Mode");
  ASSERT_EQ(gen.pad_mode_count, 2);
  EXPECT_STREQ(gen.pad_modes[0].label, "3-Button");
  EXPECT_EQ(gen.pad_modes[0].buttons, 8);
  EXPECT_STREQ(gen.pad_modes[1].label, "6-Button");
  EXPECT_EQ(gen.pad_modes[1].buttons, 12);
  EXPECT_NE(gen.widescreen_cells, 0);

  ASSERT_NE(kSystemProfileNes.renderer_labels, nullptr);
  EXPECT_STREQ(kSystemProfileNes.renderer_labels[0], "Accelerated");
  EXPECT_STREQ(kSystemProfileNes.renderer_labels[1], "Software");
  EXPECT_EQ(kSystemProfileNes.fixed_sample_rate, 1);
  EXPECT_EQ(kSystemProfileGba.screen_kind_count, 5);
  EXPECT_STREQ(kSystemProfileGba.screen_kinds[4], "Classic");
  EXPECT_EQ(kSystemProfileGbc.screen_kind_count, 7);
  EXPECT_STREQ(kSystemProfileGbc.screen_kinds[6], "Super Game Boy (No Border)");
  EXPECT_STREQ(kSystemProfileGbc.brand_image, "brand_gbc.tga");
  EXPECT_STREQ(kSystemProfileGb.brand_image, "brand_gb.tga");
  // GB and GBC share the same screen kind array, not just equal contents.
  EXPECT_EQ(kSystemProfileGb.screen_kinds, kSystemProfileGbc.screen_kinds);
  ASSERT_NE(kSystemProfileSnes.bind_order, nullptr);
  EXPECT_EQ(kSystemProfileSnes.bind_order[11], 11);
}

// With aspect_mask 0, only aspect kind 0 is offered. One DS player gives no multitap and no pak
// ports.
TEST_F(ModelTest, PredicatesForTheDsConfiguration) {
  RecompLauncherCConfig c = ds_config();
  auto m = new_model();
  launcher_model_init(m.get(), nullptr, &c, nullptr);
  EXPECT_TRUE(launcher_model_aspect_offered(m.get(), 0));
  EXPECT_FALSE(launcher_model_aspect_offered(m.get(), 1));
  EXPECT_FALSE(launcher_model_aspect_offered(m.get(), 2));
  EXPECT_TRUE(launcher_model_internal_resolution_offered(m.get()));
  EXPECT_FALSE(launcher_model_multitap_available(m.get()));
  EXPECT_EQ(launcher_model_visible_player_count(m.get()), 1);
  EXPECT_FALSE(launcher_model_virtual_stylus_available(m.get()));
  EXPECT_EQ(launcher_model_pak_ports(m.get()), 0);

  // A zero count switches off internal resolution even though labels and values are set.
  c.resolution_count = 0;  // labels and values without a count offer nothing
  launcher_model_init(m.get(), nullptr, &c, nullptr);
  EXPECT_FALSE(launcher_model_internal_resolution_offered(m.get()));
}

TEST_F(ModelTest, PredicatesFollowProfileAndSwitches) {
  auto m = new_model();
  RecompLauncherCConfig c{};
  c.aspect_mask = 6;
  c.offer_virtual_stylus = 1;
  c.system_name = "PLAYSTATION";
  c.players = 8;
  launcher_model_init(m.get(), nullptr, &c, nullptr);
  // Mask 6 sets bits 1 and 2, so kinds 1 and 2 are offered along with kind 0. Kinds 3 and -1 are
  // out of range.
  for (int kind : {0, 1, 2}) EXPECT_TRUE(launcher_model_aspect_offered(m.get(), kind)) << kind;
  for (int kind : {3, -1}) EXPECT_FALSE(launcher_model_aspect_offered(m.get(), kind)) << kind;
  EXPECT_TRUE(launcher_model_virtual_stylus_available(m.get()));
  // PSX with 8 players offers the multitap. Visible players jump from 2 to 8 only once
  // multitap_enabled is set.
  EXPECT_TRUE(launcher_model_multitap_available(m.get()));
  EXPECT_EQ(launcher_model_visible_player_count(m.get()), 2);  // the multitap is off
  m->multitap_enabled = true;
  EXPECT_EQ(launcher_model_visible_player_count(m.get()), 8);

  // With only 2 players, the multitap is not offered.
  c.players = 2;
  launcher_model_init(m.get(), nullptr, &c, nullptr);
  EXPECT_FALSE(launcher_model_multitap_available(m.get()));

  // On N64, pak ports and visible players both equal the configured 3, and no multitap is offered.
  c.system_name = "NINTENDO 64";
  c.players = 3;
  launcher_model_init(m.get(), nullptr, &c, nullptr);
  EXPECT_EQ(launcher_model_pak_ports(m.get()), 3);
  EXPECT_FALSE(launcher_model_multitap_available(m.get()));
  EXPECT_EQ(launcher_model_visible_player_count(m.get()), 3);
}

}  // namespace
