// The named themes, their lookup by console name, and the colour calls of the
// shell's pages. The Dear ImGui style and font atlas are built in
// launcher_imgui_theme_fonts.cpp; the shared widgets live in
// launcher_imgui_theme_widgets.cpp.
#include "launcher/ui/launcher_imgui_theme.h"

#include <cstddef>

const LauncherTheme* g_th = nullptr;

namespace {

// Theme columns, in the order of the colour table below.
enum ThemeIndex { kVelm, kNds, kDefault, kGba, kGbc, kGb, kGenesis, kPsx, kN64, kNes, kThemeCount };

constexpr int kSlotCount = 13;  // bg .. text_muted: the colours that differ per theme

// Red, green, blue per slot (rows) and theme (columns); every colour is opaque.
constexpr float kRgb[kSlotCount][kThemeCount][3] = {
    //  velm                       nds                        default                    gba                        gbc                        gb                         genesis                    psx                        n64                        nes
    // bg
    {{0.047f, 0.063f, 0.043f}, {0.035f, 0.043f, 0.055f}, {0.039f, 0.051f, 0.086f}, {0.047f, 0.043f, 0.09f}, {0.055f, 0.039f, 0.063f}, {0.043f, 0.055f, 0.031f}, {0.035f, 0.047f, 0.075f}, {0.039f, 0.047f, 0.078f}, {0.075f, 0.078f, 0.086f}, {0.051f, 0.055f, 0.063f}},
    // bg_mid
    {{0.071f, 0.094f, 0.063f}, {0.059f, 0.071f, 0.086f}, {0.071f, 0.09f, 0.145f}, {0.082f, 0.075f, 0.145f}, {0.09f, 0.063f, 0.102f}, {0.071f, 0.09f, 0.051f}, {0.059f, 0.082f, 0.129f}, {0.063f, 0.078f, 0.122f}, {0.106f, 0.11f, 0.122f}, {0.086f, 0.094f, 0.106f}},
    // panel
    {{0.078f, 0.102f, 0.071f}, {0.075f, 0.086f, 0.102f}, {0.078f, 0.102f, 0.157f}, {0.094f, 0.086f, 0.165f}, {0.102f, 0.071f, 0.114f}, {0.082f, 0.102f, 0.059f}, {0.067f, 0.094f, 0.149f}, {0.071f, 0.094f, 0.149f}, {0.098f, 0.102f, 0.114f}, {0.098f, 0.106f, 0.118f}},
    // panel_alt
    {{0.118f, 0.153f, 0.106f}, {0.114f, 0.133f, 0.157f}, {0.125f, 0.165f, 0.243f}, {0.145f, 0.133f, 0.247f}, {0.157f, 0.106f, 0.176f}, {0.122f, 0.153f, 0.086f}, {0.106f, 0.153f, 0.235f}, {0.11f, 0.153f, 0.251f}, {0.145f, 0.153f, 0.169f}, {0.149f, 0.161f, 0.18f}},
    // control
    {{0.098f, 0.129f, 0.086f}, {0.094f, 0.11f, 0.129f}, {0.106f, 0.137f, 0.208f}, {0.118f, 0.11f, 0.2f}, {0.129f, 0.09f, 0.145f}, {0.098f, 0.125f, 0.071f}, {0.082f, 0.114f, 0.176f}, {0.086f, 0.114f, 0.18f}, {0.125f, 0.129f, 0.145f}, {0.125f, 0.137f, 0.153f}},
    // control_hover
    {{0.137f, 0.18f, 0.122f}, {0.133f, 0.165f, 0.192f}, {0.145f, 0.188f, 0.278f}, {0.161f, 0.149f, 0.271f}, {0.18f, 0.125f, 0.204f}, {0.141f, 0.176f, 0.098f}, {0.122f, 0.173f, 0.263f}, {0.129f, 0.176f, 0.271f}, {0.176f, 0.184f, 0.204f}, {0.173f, 0.188f, 0.212f}},
    // border
    {{0.184f, 0.231f, 0.165f}, {0.204f, 0.235f, 0.267f}, {0.169f, 0.208f, 0.314f}, {0.204f, 0.188f, 0.325f}, {0.235f, 0.161f, 0.263f}, {0.18f, 0.22f, 0.125f}, {0.149f, 0.204f, 0.298f}, {0.157f, 0.196f, 0.282f}, {0.204f, 0.212f, 0.235f}, {0.2f, 0.216f, 0.239f}},
    // accent
    {{0.361f, 0.776f, 0.294f}, {0.078f, 0.788f, 0.886f}, {0.604f, 0.361f, 1.0f}, {0.463f, 0.427f, 0.945f}, {0.859f, 0.239f, 0.616f}, {0.545f, 0.675f, 0.059f}, {0.09f, 0.635f, 0.902f}, {0.18f, 0.49f, 1.0f}, {0.878f, 0.227f, 0.184f}, {0.898f, 0.196f, 0.153f}},
    // accent_deep
    {{0.235f, 0.604f, 0.2f}, {0.047f, 0.553f, 0.667f}, {0.431f, 0.247f, 0.812f}, {0.325f, 0.29f, 0.741f}, {0.643f, 0.157f, 0.451f}, {0.376f, 0.51f, 0.098f}, {0.055f, 0.451f, 0.702f}, {0.102f, 0.353f, 0.839f}, {0.686f, 0.145f, 0.114f}, {0.659f, 0.118f, 0.09f}},
    // on_accent
    {{0.043f, 0.078f, 0.039f}, {0.02f, 0.043f, 0.055f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {0.043f, 0.055f, 0.031f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
    // highlight
    {{0.886f, 0.725f, 0.353f}, {0.329f, 0.573f, 0.929f}, {0.604f, 0.361f, 1.0f}, {0.463f, 0.427f, 0.945f}, {0.604f, 0.361f, 1.0f}, {0.604f, 0.361f, 1.0f}, {0.09f, 0.635f, 0.902f}, {0.18f, 0.49f, 1.0f}, {0.204f, 0.451f, 0.878f}, {0.898f, 0.196f, 0.153f}},
    // text
    {{0.941f, 0.929f, 0.886f}, {0.925f, 0.941f, 0.957f}, {0.925f, 0.933f, 0.965f}, {0.922f, 0.918f, 0.957f}, {0.937f, 0.918f, 0.945f}, {0.914f, 0.929f, 0.878f}, {0.914f, 0.929f, 0.961f}, {0.91f, 0.925f, 0.961f}, {0.929f, 0.933f, 0.945f}, {0.925f, 0.925f, 0.933f}},
    // text_muted
    {{0.612f, 0.62f, 0.557f}, {0.557f, 0.596f, 0.639f}, {0.529f, 0.565f, 0.659f}, {0.525f, 0.51f, 0.647f}, {0.596f, 0.541f, 0.62f}, {0.545f, 0.573f, 0.475f}, {0.498f, 0.545f, 0.643f}, {0.494f, 0.541f, 0.639f}, {0.541f, 0.557f, 0.596f}, {0.541f, 0.557f, 0.588f}},
};

// Writes one RGBA colour into a four-float slot.
void set_rgba(float dst[4], float r, float g, float b, float a) {
  dst[0] = r;
  dst[1] = g;
  dst[2] = b;
  dst[3] = a;
}

// Copies the theme's column of kRgb into the thirteen slots at full opacity, then sets the colours
// and metrics the table does not hold.
LauncherTheme build_theme(ThemeIndex index) {
  LauncherTheme t{};
  // This order must match the rows of kRgb; reordering either side hands each slot another row's
  // colour.
  float* const slots[kSlotCount] = {t.bg,     t.bg_mid, t.panel,       t.panel_alt, t.control,
                                    t.control_hover,    t.border,      t.accent,    t.accent_deep,
                                    t.on_accent,        t.highlight,   t.text,      t.text_muted};
  for (int s = 0; s < kSlotCount; ++s) {
    // Row s, column index. For example, s 7 (accent) with kGba reads {0.463, 0.427, 0.945}.
    const float* rgb = kRgb[s][index];
    set_rgba(slots[s], rgb[0], rgb[1], rgb[2], 1.0f);
  }
  // good and focus are not in the table: kVelm has its own pair, and every other theme shares one.
  if (index == kVelm) {
    set_rgba(t.good, 0.482f, 0.827f, 0.42f, 1.0f);
    set_rgba(t.focus, 0.431f, 0.765f, 0.941f, 1.0f);
  } else {
    set_rgba(t.good, 0.275f, 0.89f, 0.608f, 1.0f);
    set_rgba(t.focus, 0.22f, 0.882f, 0.902f, 1.0f);
  }
  // warn is the same for all themes; scanline is black at 0.18 alpha, the only colour here that is
  // not opaque.
  set_rgba(t.warn, 0.961f, 0.698f, 0.235f, 1.0f);
  set_rgba(t.scanline, 0.0f, 0.0f, 0.0f, 0.18f);
  // Spacing, radii, row height, font size and focus width are identical in every theme.
  t.pad_xs = 4.0f;
  t.pad_sm = 8.0f;
  t.pad_md = 16.0f;
  t.pad_lg = 24.0f;
  t.radius_sm = 6.0f;
  t.radius_lg = 14.0f;
  t.row_height = 44.0f;
  t.font_size = 18.0f;
  t.focus_width = 2.5f;
  // crt is 1 only for kDefault, kGenesis and kNes, and 0 for the other seven.
  t.crt = (index == kDefault || index == kGenesis || index == kNes) ? 1 : 0;
  return t;
}

// True when `name` begins with `prefix`: letters match with their case bit
// cleared, anything else (the digits) exactly. Stops at the name's end, since
// a NUL never matches.
bool starts_with(const char* name, const char* prefix) {
  // Runs only over the prefix. A shorter name hits its NUL, which fails against any nonzero prefix
  // byte, so reading stops there.
  for (std::size_t i = 0; prefix[i] != '\0'; ++i) {
    const unsigned char want = static_cast<unsigned char>(prefix[i]);
    const unsigned char have = static_cast<unsigned char>(name[i]);
    const bool letter = want >= 'A' && want <= 'Z';
    // Masking with 0xDF clears bit 5, folding 'a' (0x61) to 'A' (0x41), so "gbc" matches "GBC".
    // Digits are compared unchanged, so "n64" needs its 6 and 4 exactly.
    if (letter ? (have & 0xDFu) != want : have != want) return false;
  }
  return true;
}

// Maps a console name to its theme column by the first matching prefix, ignoring case for letters.
ThemeIndex theme_index(const char* name) {
  // A null name gets the default theme.
  if (name == nullptr) return kDefault;
  // Longer prefixes first: "GBA" and "GBC" before the bare "GB".
  static constexpr struct {
    const char* prefix;
    ThemeIndex index;
  } kPrefixes[] = {
      {"VELM", kVelm}, {"GBA", kGba},     {"GBC", kGbc}, {"GB", kGb},   {"GE", kGenesis},
      {"PS", kPsx},    {"NDS", kNds},     {"N64", kN64}, {"NES", kNes},
  };
  // The first match wins. "gbc" fails "GBA" at its third letter and then matches "GBC", while
  // "Genesis" matches "GE" and "psx" matches "PS".
  for (const auto& p : kPrefixes) {
    if (starts_with(name, p.prefix)) return p.index;
  }
  // Any other name, such as one starting with X, uses the default theme.
  return kDefault;
}

}  // namespace

// Builds a fresh theme value on each call; null and unknown names both get the default.
LauncherTheme launcher_theme_by_name(const char* name) { return build_theme(theme_index(name)); }

// A null array gives transparent black. Otherwise the four floats are read as RGBA, so c must hold
// at least four.
ImVec4 theme_color(const float c[4]) {
  if (c == nullptr) return ImVec4(0.0f, 0.0f, 0.0f, 0.0f);
  return ImVec4(c[0], c[1], c[2], c[3]);
}
