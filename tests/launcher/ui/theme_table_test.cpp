// The named themes: lookup by name, exact colours, and what all themes share.
#include "launcher/ui/launcher_imgui_theme.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Compares all four channels exactly, with no tolerance, so a table value off in its last printed
// digit fails; `what` names the field or case in the failure message.
void expect_rgba(const float* got, float r, float g, float b, float a, const char* what) {
  EXPECT_EQ(got[0], r) << what;
  EXPECT_EQ(got[1], g) << what;
  EXPECT_EQ(got[2], b) << what;
  EXPECT_EQ(got[3], a) << what;
}

// Byte-wise comparison of the whole struct, covering every colour, metric and flag at once; it
// relies on two lookups of the same theme producing identical bytes, padding included.
bool same_theme(const LauncherTheme& a, const LauncherTheme& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One identifying trait per named theme, straight from the colour table: the
// accent, which no two themes share, and the scanline flag.
struct Identity {
  const char* name;
  float accent[3];
  int crt;
};
// Ten rows, one per named theme; every loop over themes in this file walks this array, so a theme
// missing a row here goes untested by them.
constexpr Identity kIdentities[] = {
    {"velm", {0.361f, 0.776f, 0.294f}, 0},   {"nds", {0.078f, 0.788f, 0.886f}, 0},
    {"default", {0.604f, 0.361f, 1.0f}, 1},  {"gba", {0.463f, 0.427f, 0.945f}, 0},
    {"gbc", {0.859f, 0.239f, 0.616f}, 0},    {"gb", {0.545f, 0.675f, 0.059f}, 0},
    {"genesis", {0.09f, 0.635f, 0.902f}, 1}, {"psx", {0.18f, 0.49f, 1.0f}, 0},
    {"n64", {0.878f, 0.227f, 0.184f}, 0},    {"nes", {0.898f, 0.196f, 0.153f}, 1},
};

// Linear search by exact, case-sensitive name; an unknown name records a non-fatal failure and
// returns the first row so the calling loop can keep going.
const Identity& identity_of(const char* canonical) {
  for (const Identity& id : kIdentities)
    if (std::strcmp(id.name, canonical) == 0) return id;
  ADD_FAILURE() << "no theme " << canonical;
  return kIdentities[0];
}

// Each canonical name must give its own accent, with alpha 1, and its own scanline flag; because
// no two accents are equal, a name routed to the wrong row fails here.
TEST(ThemeLookup, CanonicalNamesSelectTheirOwnTheme) {
  for (const Identity& id : kIdentities) {
    const LauncherTheme t = launcher_theme_by_name(id.name);
    expect_rgba(t.accent, id.accent[0], id.accent[1], id.accent[2], 1.0f, id.name);
    EXPECT_EQ(t.crt, id.crt) << id.name;
  }
}

// The cases pin down the matching rule: each theme is chosen by a leading key compared without
// case, and anything after the key is ignored ("GBA2" gives gba, "gbx" gives gb, "ge" is enough
// for genesis, "ps1" and "Ps2" give psx), while a key that is incomplete or misspelt ("g", "N6",
// "vel", "velx") falls back to default, as do null, empty and unknown names.
TEST(ThemeLookup, NamesMatchOnTheirFirstCharactersOnly) {
  struct Case {
    const char* name;
    const char* theme;
  };
  const Case cases[] = {
      {nullptr, "default"}, {"", "default"},    {"snes", "default"}, {"g", "default"},   {"gb", "gb"},
      {"gba", "gba"},       {"GBA2", "gba"},    {"Gbc", "gbc"},      {"gbx", "gb"},      {"GB-color", "gb"},
      {"ge", "genesis"},    {"GENESIS", "genesis"}, {"ps1", "psx"},  {"psx", "psx"},     {"Ps2", "psx"},
      {"nds", "nds"},       {"NDS", "nds"},     {"nDs-lite", "nds"}, {"n64", "n64"},     {"N64", "n64"},
      {"N6", "default"},    {"n46", "default"}, {"nes", "nes"},      {"NES", "nes"},     {"velm", "velm"},
      {"VELM", "velm"},     {"VELMx", "velm"},  {"vel", "default"},  {"velx", "default"}, {"zelda", "default"},
      // Letters compare with the case bit cleared, digits exactly: '6' with its
      // 0x20 bit cleared is 0x16, not a letter, so no false friends there.
      {"n\x16" "4", "default"}, {"N4", "default"},
  };
  // Quoting the name keeps an empty string apart from null in failure messages.
  for (const Case& c : cases) {
    const std::string label = c.name ? std::string("\"") + c.name + "\"" : "null";
    const LauncherTheme got = launcher_theme_by_name(c.name);
    const Identity& want = identity_of(c.theme);
    expect_rgba(got.accent, want.accent[0], want.accent[1], want.accent[2], 1.0f, label.c_str());
    // An accent check alone would pass a theme stitched from two rows; comparing the whole struct
    // with the canonical lookup catches that.
    EXPECT_TRUE(same_theme(got, launcher_theme_by_name(c.theme))) << label << " -> " << c.theme;
  }
}

// Every colour of velm checked field by field, each with alpha 1, and its scanline flag off.
TEST(ThemeColours, VelmMatchesTheTable) {
  const LauncherTheme t = launcher_theme_by_name("velm");
  expect_rgba(t.bg, 0.047f, 0.063f, 0.043f, 1.0f, "bg");
  expect_rgba(t.bg_mid, 0.071f, 0.094f, 0.063f, 1.0f, "bg_mid");
  expect_rgba(t.panel, 0.078f, 0.102f, 0.071f, 1.0f, "panel");
  expect_rgba(t.panel_alt, 0.118f, 0.153f, 0.106f, 1.0f, "panel_alt");
  expect_rgba(t.control, 0.098f, 0.129f, 0.086f, 1.0f, "control");
  expect_rgba(t.control_hover, 0.137f, 0.18f, 0.122f, 1.0f, "control_hover");
  expect_rgba(t.border, 0.184f, 0.231f, 0.165f, 1.0f, "border");
  expect_rgba(t.accent, 0.361f, 0.776f, 0.294f, 1.0f, "accent");
  expect_rgba(t.accent_deep, 0.235f, 0.604f, 0.2f, 1.0f, "accent_deep");
  expect_rgba(t.on_accent, 0.043f, 0.078f, 0.039f, 1.0f, "on_accent");
  expect_rgba(t.highlight, 0.886f, 0.725f, 0.353f, 1.0f, "highlight");
  expect_rgba(t.text, 0.941f, 0.929f, 0.886f, 1.0f, "text");
  expect_rgba(t.text_muted, 0.612f, 0.62f, 0.557f, 1.0f, "text_muted");
  expect_rgba(t.good, 0.482f, 0.827f, 0.42f, 1.0f, "good");
  expect_rgba(t.focus, 0.431f, 0.765f, 0.941f, 1.0f, "focus");
  EXPECT_EQ(t.crt, 0);
}

// gb's background and on_accent are deliberately the same colour, and its highlight equals
// default's accent, so these checks would also catch rows being swapped.
TEST(ThemeColours, SpotChecksOfOtherThemes) {
  const LauncherTheme gb = launcher_theme_by_name("gb");
  expect_rgba(gb.bg, 0.043f, 0.055f, 0.031f, 1.0f, "gb bg");
  expect_rgba(gb.on_accent, 0.043f, 0.055f, 0.031f, 1.0f, "gb on_accent");
  expect_rgba(gb.highlight, 0.604f, 0.361f, 1.0f, 1.0f, "gb highlight");
  expect_rgba(gb.text_muted, 0.545f, 0.573f, 0.475f, 1.0f, "gb text_muted");

  const LauncherTheme n64 = launcher_theme_by_name("n64");
  expect_rgba(n64.panel_alt, 0.145f, 0.153f, 0.169f, 1.0f, "n64 panel_alt");
  expect_rgba(n64.accent_deep, 0.686f, 0.145f, 0.114f, 1.0f, "n64 accent_deep");
  expect_rgba(n64.highlight, 0.204f, 0.451f, 0.878f, 1.0f, "n64 highlight");

  const LauncherTheme nds = launcher_theme_by_name("nds");
  expect_rgba(nds.border, 0.204f, 0.235f, 0.267f, 1.0f, "nds border");
  expect_rgba(nds.on_accent, 0.02f, 0.043f, 0.055f, 1.0f, "nds on_accent");
  expect_rgba(nds.highlight, 0.329f, 0.573f, 0.929f, 1.0f, "nds highlight");

  // A table shifted by one column would still give each name some theme; the
  // other columns' backgrounds and controls tell them apart.
  expect_rgba(launcher_theme_by_name("default").bg, 0.039f, 0.051f, 0.086f, 1.0f, "default bg");
  expect_rgba(launcher_theme_by_name("gba").bg_mid, 0.082f, 0.075f, 0.145f, 1.0f, "gba bg_mid");
  expect_rgba(launcher_theme_by_name("gbc").control, 0.129f, 0.09f, 0.145f, 1.0f, "gbc control");
  expect_rgba(launcher_theme_by_name("genesis").control_hover, 0.122f, 0.173f, 0.263f, 1.0f, "genesis hover");
  expect_rgba(launcher_theme_by_name("psx").panel, 0.071f, 0.094f, 0.149f, 1.0f, "psx panel");
  expect_rgba(launcher_theme_by_name("nes").text, 0.925f, 0.925f, 0.933f, 1.0f, "nes text");
}

// Metrics, warn and scanline must be identical across all ten themes; good and focus are shared by
// all but velm, whose own values VelmMatchesTheTable checks.
TEST(ThemeColours, EveryThemeSharesMetricsWarnAndScanline) {
  for (const Identity& id : kIdentities) {
    const LauncherTheme t = launcher_theme_by_name(id.name);
    SCOPED_TRACE(id.name);
    EXPECT_EQ(t.pad_xs, 4.0f);
    EXPECT_EQ(t.pad_sm, 8.0f);
    EXPECT_EQ(t.pad_md, 16.0f);
    EXPECT_EQ(t.pad_lg, 24.0f);
    EXPECT_EQ(t.radius_sm, 6.0f);
    EXPECT_EQ(t.radius_lg, 14.0f);
    EXPECT_EQ(t.row_height, 44.0f);
    EXPECT_EQ(t.font_size, 18.0f);
    EXPECT_EQ(t.focus_width, 2.5f);
    expect_rgba(t.warn, 0.961f, 0.698f, 0.235f, 1.0f, "warn");
    expect_rgba(t.scanline, 0.0f, 0.0f, 0.0f, 0.18f, "scanline");
    // velm is skipped here because its good and focus differ from the shared values.
    if (std::strcmp(id.name, "velm") != 0) {
      expect_rgba(t.good, 0.275f, 0.89f, 0.608f, 1.0f, "good");
      expect_rgba(t.focus, 0.22f, 0.882f, 0.902f, 1.0f, "focus");
    }
    // Only the scanline is translucent.
    const float* opaque[] = {t.bg,     t.bg_mid,    t.panel, t.panel_alt,  t.control, t.control_hover,
                             t.border, t.accent,    t.accent_deep, t.on_accent, t.highlight, t.text,
                             t.text_muted, t.good, t.warn,  t.focus};
    // Sixteen colours must have alpha exactly 1; the scanline's 0.18 is the one translucent value
    // in a theme.
    for (const float* c : opaque) EXPECT_EQ(c[3], 1.0f);
  }
}

}  // namespace
