// The constant per-console profiles and the choice of one from the
// configuration. Button entries bind the generic index equal to their
// position, which is also the index into the settings' binding rows.
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model_internal.h"

namespace {

// Gives the element count of an array from its type, at compile time, so the constexpr helpers and
// constinit profiles below can pair each array with its length without a runtime call; passing a
// pointer instead of an array does not compile.
template <typename T, int N>
constexpr int count_of(const T (&)[N]) {
  // N is deduced from the array's declared bound, so adding or removing an entry updates every
  // count_of use automatically.
  return N;
}

// ---- Buttons ---------------------------------------------------------------

// The DS names, shared by the Super Nintendo, Master System and Virtual Boy.
const SystemButton kNdsPadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4},     {"B", 5},
    {"X", 6},  {"Y", 7},    {"L", 8},    {"R", 9},     {"Start", 10}, {"Select", 11},
};

// 24 entries, indices 0 to 23 in order; the eight stick directions sit at 16 to 23, after the
// face, shoulder, stick-click and Start/Select entries.
const SystemButton kPsxPadButtons[] = {
    {"Up", 0},          {"Down", 1},          {"Left", 2},           {"Right", 3},
    {"Triangle", 4},    {"Circle", 5},        {"Cross", 6},          {"Square", 7},
    {"L1", 8},          {"L2", 9},            {"R1", 10},            {"R2", 11},
    {"L3", 12},         {"R3", 13},           {"Start", 14},         {"Select", 15},
    {"L-Stick Up", 16}, {"L-Stick Down", 17}, {"L-Stick Left", 18},  {"L-Stick Right", 19},
    {"R-Stick Up", 20}, {"R-Stick Down", 21}, {"R-Stick Left", 22},  {"R-Stick Right", 23},
};

// 18 entries; unlike the DS list, the face buttons and Start come first (0 to 3) and the D-pad
// follows at 4 to 7.
const SystemButton kN64PadButtons[] = {
    {"A", 0},           {"B", 1},           {"Z", 2},           {"Start", 3},
    {"D-Pad Up", 4},    {"D-Pad Down", 5},  {"D-Pad Left", 6},  {"D-Pad Right", 7},
    {"L", 8},           {"R", 9},           {"C-Up", 10},       {"C-Down", 11},
    {"C-Left", 12},     {"C-Right", 13},    {"Stick Up", 14},   {"Stick Down", 15},
    {"Stick Left", 16}, {"Stick Right", 17},
};

// 12 entries; the first eight (directions, A, B, C, Start) are the set the 3-Button mode below
// keeps, and X, Y, Z, Mode at 8 to 11 only appear in 6-Button mode.
const SystemButton kGenesisPadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4},  {"B", 5},
    {"C", 6},  {"Start", 7}, {"X", 8},   {"Y", 9},     {"Z", 10}, {"Mode", 11},
};

// NES, Game Boy and Game Boy Color.
const SystemButton kNesPadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5}, {"Start", 6}, {"Select", 7},
};

// 10 entries; L and R come before Start and Select, so Start is index 8 here but 10 in the DS
// list.
const SystemButton kGbaPadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4},
    {"B", 5},  {"L", 6},    {"R", 7},    {"Start", 8}, {"Select", 9},
};

// The first mode's buttons are the pad's first eight entries (no X, Y, Z, Mode).
const SystemPadMode kGenesisPadModes[] = {
    {3, "3-Button", 8},
    {6, "6-Button", 12},
};

// The identity order over the 12 DS-named entries the Super Nintendo profile uses; a profile
// passes its bind order with no count, so its length matches that profile's button count.
const int kSnesBindOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// Holds each index 0 to 17 of kN64PadButtons exactly once, grouped as D-pad (4 to 7), A/B/Z/Start
// (0 to 3), stick (14 to 17), C buttons (10 to 13), then L and R (8, 9).
const int kN64BindOrder[] = {4, 5, 6, 7, 0, 1, 2, 3, 14, 15, 16, 17, 10, 11, 12, 13, 8, 9};

// ---- Panels ----------------------------------------------------------------

const char* const kPanelsDashboardNds[] = {"game", "controller", "identity", nullptr};
// Panel lists end with nullptr because profiles store them without a count.
const char* const kPanelsDashboardPsx[] = {"game", "controller", "save", nullptr};
const char* const kPanelsDashboardN64[] = {"game", "controller", "tpak", nullptr};
// Used by the Super Nintendo, Genesis, NES, Game Boy Advance, Game Boy, Game Boy Color, Master
// System and Virtual Boy profiles.
const char* const kPanelsDashboardCommon[] = {"game", "controller", nullptr};

// The DS list is the only one with "input"-style settings but no "hotkeys", matching the DS
// profile's hotkey mask of 0.
const char* const kPanelsSettingsNds[] = {"video", "audio", "input", nullptr};
const char* const kPanelsSettingsPsx[] = {"video", "audio", "input", "system", "hotkeys", nullptr};
// Used by the Super Nintendo profile and by plain_profile, so Master System and Virtual Boy share
// it.
const char* const kPanelsSettingsHotkeys[] = {"video", "audio", "hotkeys", nullptr};
// Used by the Nintendo 64, Genesis and both Game Boy profiles; they still carry kHotkeysCommon in
// their hotkey mask.
const char* const kPanelsSettingsBasic[] = {"video", "audio", nullptr};
const char* const kPanelsSettingsNes[] = {"video", "audio", "system", nullptr};
// The only list with a "solar" panel; only the Game Boy Advance profile uses it.
const char* const kPanelsSettingsGba[] = {"video", "audio", "system", "solar", "hotkeys", nullptr};

// Every profile shown shares this single controller panel list.
const char* const kPanelsControllerCommon[] = {"controller_config", nullptr};

// ---- Files, screens, renderers -----------------------------------------------

const char* const kNdsRomPatterns[] = {"*.nds", "*.srl"};
// Pattern lists carry no terminator; each profile pairs one with its count_of value, and "*.bin"
// appears in the PlayStation, Genesis and Game Boy Advance lists alike.
const char* const kPsxRomPatterns[] = {"*.cue", "*.bin", "*.car", "*.sbi", "*.chd"};
const char* const kSnesRomPatterns[] = {"*.sfc", "*.smc", "*.fig", "*.swc"};
const char* const kN64RomPatterns[] = {"*.z64", "*.n64", "*.v64"};
const char* const kGenesisRomPatterns[] = {"*.bin", "*.md", "*.gen", "*.smd"};
const char* const kNesRomPatterns[] = {"*.nes"};
const char* const kGbaRomPatterns[] = {"*.gba", "*.agb", "*.bin"};
const char* const kGbRomPatterns[] = {"*.gb", "*.gbc", "*.sgb"};

// Five kinds for the Game Boy Advance profile; count_of gives the count stored beside it.
const char* const kGbaScreenKinds[] = {"Raw", "Unlit", "Frontlit", "Backlit", "Classic"};
// Seven kinds, shared by the Game Boy and Game Boy Color profiles through game_boy_profile.
const char* const kGbScreenKinds[] = {"DMG",           "Game Boy Pocket",  "Game Boy Light",
                                      "Black & White", "Amber (Phosphor)", "Super Game Boy",
                                      "Super Game Boy (No Border)"};

const char* const kNesRendererLabels[] = {"Accelerated", "Software"};

// Hotkeys 0..10 (Fullscreen to Toggle renderer): the set a window offers
// when nothing narrows it.
constexpr uint32_t kHotkeysCommon = 0x7ffu;

// Master System and Virtual Boy differ only in name.
constexpr SystemProfile plain_profile(const char* id, const char* display_name) {
  // Reuses the 12 DS-named buttons with two players, no key slots, no bind order, save kind 1 and
  // the hotkey settings list; with no ROM patterns the file filter falls back to "All files".
  return SystemProfile{
      id,
      display_name,
      "ROM",
      kNdsPadButtons,
      count_of(kNdsPadButtons),
      "pad.tga",
      nullptr,
      nullptr,
      2,
      0,
      nullptr,
      0,
      nullptr,
      0,
      1,
      0,
      0,
      kHotkeysCommon,
      kPanelsDashboardCommon,
      kPanelsSettingsHotkeys,
      kPanelsControllerCommon,
      nullptr,
      0,
      nullptr,
      0,
      "All files",
      nullptr,
      0,
      nullptr,
      nullptr,
  };
}

// Game Boy and Game Boy Color differ in name and brand only.
constexpr SystemProfile game_boy_profile(const char* id, const char* display_name, const char* brand) {
  // Uses the 8 NES-named buttons, one player and key slots 2, the seven screen kinds and the
  // .gb/.gbc/.sgb patterns; only id, display name and brand image vary between callers.
  return SystemProfile{
      id,
      display_name,
      "ROM",
      kNesPadButtons,
      count_of(kNesPadButtons),
      "pad_gbc.tga",
      nullptr,
      nullptr,
      1,
      2,
      nullptr,
      0,
      nullptr,
      0,
      1,
      0,
      0,
      kHotkeysCommon,
      kPanelsDashboardCommon,
      kPanelsSettingsBasic,
      kPanelsControllerCommon,
      kGbScreenKinds,
      count_of(kGbScreenKinds),
      kGbRomPatterns,
      count_of(kGbRomPatterns),
      "Game Boy ROM (.gb .gbc .sgb)",
      nullptr,
      0,
      brand,
      nullptr,
  };
}

}  // namespace

extern "C" {

// constinit makes this a compile-time constant, so code in other files reading it during static
// start-up never sees it half built.
constinit const SystemProfile kSystemProfileNds = {
    "nds",
    "NINTENDO DS",
    "ROM",
    kNdsPadButtons,
    count_of(kNdsPadButtons),
    "pad_nds.tga",
    nullptr,
    nullptr,
    1,  // max_players
    0,  // key_slots
    nullptr,
    0,
    nullptr,  // bind_order
    0,        // has_transfer_pak
    0,        // save_kind
    0,        // widescreen_cells
    0,        // uses_discs
    0,        // hotkey_mask: no hotkeys panel
    kPanelsDashboardNds,
    kPanelsSettingsNds,
    kPanelsControllerCommon,
    nullptr,
    0,
    kNdsRomPatterns,
    count_of(kNdsRomPatterns),
    "Nintendo DS ROM (.nds .srl)",
    nullptr,
    1,  // fixed_sample_rate
    "brand_nds.tga",
    nullptr,
};

// The only profile with uses_discs set, eight players, save kind 2 and separate analog and digital
// pad images; the file-based sidecar and hashing paths for ROMs are skipped for it elsewhere in
// the model.
constinit const SystemProfile kSystemProfilePsx = {
    "psx",
    "PLAYSTATION",
    "Disc",
    kPsxPadButtons,
    count_of(kPsxPadButtons),
    "pad.tga",
    "pad_analog.tga",
    "pad_digital.tga",
    8,
    2,
    nullptr,  // analog/digital modes come without a list
    0,
    nullptr,
    0,
    2,  // memory cards
    0,
    1,  // uses_discs
    kHotkeysCommon,
    kPanelsDashboardPsx,
    kPanelsSettingsPsx,
    kPanelsControllerCommon,
    nullptr,
    0,
    kPsxRomPatterns,
    count_of(kPsxRomPatterns),
    "PlayStation disc / SBI (.cue/.bin/.car/.sbi/.chd)",
    nullptr,
    0,
    "brand_psx.tga",
    nullptr,
};

// Also the fallback choice of launcher_profile_choose when nothing names or hints a console.
constinit const SystemProfile kSystemProfileSnes = {
    "snes",
    "SUPER NINTENDO",
    "ROM",
    kNdsPadButtons,
    count_of(kNdsPadButtons),
    "pad.tga",
    nullptr,
    nullptr,
    2,
    1,
    nullptr,
    0,
    kSnesBindOrder,
    0,
    1,
    0,
    0,
    kHotkeysCommon,
    kPanelsDashboardCommon,
    kPanelsSettingsHotkeys,
    kPanelsControllerCommon,
    nullptr,
    0,
    kSnesRomPatterns,
    count_of(kSnesRomPatterns),
    "Super Nintendo ROM (.sfc .smc .fig .swc)",
    nullptr,
    0,
    nullptr,
    nullptr,
};

// The only profile with has_transfer_pak set and a wordmark image in the last field rather than a
// brand image.
constinit const SystemProfile kSystemProfileN64 = {
    "n64",
    "NINTENDO 64",
    "ROM",
    kN64PadButtons,
    count_of(kN64PadButtons),
    "pad_n64.tga",
    nullptr,
    nullptr,
    4,
    1,
    nullptr,
    0,
    kN64BindOrder,
    1,  // Transfer Pak
    1,
    0,
    0,
    kHotkeysCommon,
    kPanelsDashboardN64,
    kPanelsSettingsBasic,
    kPanelsControllerCommon,
    nullptr,
    0,
    kN64RomPatterns,
    count_of(kN64RomPatterns),
    "Nintendo 64 ROM (.z64 .n64 .v64)",
    nullptr,
    0,
    nullptr,
    "wordmark_n64.tga",
};

// The only profile with pad modes and with widescreen cells set to 1.
constinit const SystemProfile kSystemProfileGenesis = {
    "genesis",
    "SEGA GENESIS",
    "ROM",
    kGenesisPadButtons,
    count_of(kGenesisPadButtons),
    "pad_genesis.tga",
    nullptr,
    nullptr,
    4,
    1,
    kGenesisPadModes,
    count_of(kGenesisPadModes),
    nullptr,
    0,
    1,
    1,  // widescreen cells
    0,
    kHotkeysCommon,
    kPanelsDashboardCommon,
    kPanelsSettingsBasic,
    kPanelsControllerCommon,
    nullptr,
    0,
    kGenesisRomPatterns,
    count_of(kGenesisRomPatterns),
    "Genesis ROM (.bin .md .gen .smd)",
    nullptr,
    0,
    "brand_genesis.tga",
    nullptr,
};

// Alongside the DS profile, the only one with fixed_sample_rate set to 1.
constinit const SystemProfile kSystemProfileNes = {
    "nes",
    "NINTENDO ENTERTAINMENT SYSTEM",
    "ROM",
    kNesPadButtons,
    count_of(kNesPadButtons),
    "pad_nes.tga",
    nullptr,
    nullptr,
    4,
    0,
    nullptr,
    0,
    nullptr,
    0,
    1,
    0,
    0,
    kHotkeysCommon,
    kPanelsDashboardCommon,
    kPanelsSettingsNes,
    kPanelsControllerCommon,
    nullptr,
    0,
    kNesRomPatterns,
    count_of(kNesRomPatterns),
    "NES ROM (.nes)",
    kNesRendererLabels,
    1,
    "brand_nes.tga",
    nullptr,
};

constinit const SystemProfile kSystemProfileGba = {
    "gba",
    "GAME BOY ADVANCE",
    "ROM",
    kGbaPadButtons,
    count_of(kGbaPadButtons),
    "pad_gba.tga",
    nullptr,
    nullptr,
    1,
    0,
    nullptr,
    0,
    nullptr,
    0,
    1,
    0,
    0,
    kHotkeysCommon,
    kPanelsDashboardCommon,
    kPanelsSettingsGba,
    kPanelsControllerCommon,
    kGbaScreenKinds,
    count_of(kGbaScreenKinds),
    kGbaRomPatterns,
    count_of(kGbaRomPatterns),
    "Game Boy Advance ROM (.gba .agb .bin)",
    nullptr,
    0,
    nullptr,
    nullptr,
};

// These four call the constexpr helpers above, so constinit still requires them to be finished
// before any code runs.
constinit const SystemProfile kSystemProfileGbc = game_boy_profile("gbc", "GAME BOY COLOR", "brand_gbc.tga");
constinit const SystemProfile kSystemProfileGb = game_boy_profile("gb", "GAME BOY", "brand_gb.tga");
constinit const SystemProfile kSystemProfile_smsgg = plain_profile("smsgg", "MASTER SYSTEM");
constinit const SystemProfile kSystemProfile_vb = plain_profile("vb", "VIRTUAL BOY");

// Always returns one of the profiles in this file, never null.
const SystemProfile* launcher_profile_choose(const RecompLauncherCConfig* config) {
  // With no configuration at all there are no names or feature flags to inspect.
  if (config == nullptr) return &kSystemProfileSnes;

  // Pairs a console name with its profile; several names can map to one profile, e.g. four lead to
  // the NES profile.
  struct Name {
    const char* text;
    const SystemProfile* profile;
  };
  // First match wins; the order matters where names overlap ("GAME BOY ...").
  static const Name kNames[] = {
      {"PLAYSTATION", &kSystemProfilePsx},
      {"SUPER NINTENDO", &kSystemProfileSnes},
      {"NINTENDO 64", &kSystemProfileN64},
      {"SEGA GENESIS", &kSystemProfileGenesis},
      {"genesis", &kSystemProfileGenesis},
      {"GAME BOY ADVANCE", &kSystemProfileGba},
      {"NINTENDO ENTERTAINMENT SYSTEM", &kSystemProfileNes},
      {"nintendo", &kSystemProfileNes},
      {"famicom", &kSystemProfileNes},
      {"FAMICOM DISK SYSTEM", &kSystemProfileNes},
      {"GAME BOY COLOR", &kSystemProfileGbc},
      {"GAME BOY", &kSystemProfileGb},
      {"NINTENDO DS", &kSystemProfileNds},
      {"MASTER SYSTEM", &kSystemProfile_smsgg},
      {"VIRTUAL BOY", &kSystemProfile_vb},
  };
  // A null or empty name skips the table and goes straight to the feature test.
  const char* name = config->system_name;
  if (name != nullptr && name[0] != '\0') {
    // Returns on the first entry whose text compares equal, ignoring case, so later entries are
    // never reached for that name.
    for (const Name& n : kNames)
      if (launcher_model_text_equal_nocase(name, n.text)) return n.profile;
  }
  // Unnamed or unknown: a configuration that asks for disc-era features gets
  // the PlayStation profile, anything else the Super Nintendo one.
  const bool disc_era = config->offer_pad_modes != 0 || config->offer_window_size != 0 ||
                        config->offer_renderer != 0 || config->requires_bios != 0 ||
                        config->offer_render_scale != 0;
  // Example: name "SATURN" with requires_bios set matches no entry, so disc_era is true and the
  // PlayStation profile is returned; the same name with all five flags zero yields the Super
  // Nintendo profile.
  return disc_era ? &kSystemProfilePsx : &kSystemProfileSnes;
}

}  // extern "C"
