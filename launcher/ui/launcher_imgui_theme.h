// The window's visual language: the theme record, the Dear ImGui style and
// font atlas built from it, and the small widgets every page shares.
#pragma once

#include "imgui.h"

#include <string>

struct LauncherTheme {
  float bg[4], bg_mid[4], panel[4], panel_alt[4], control[4], control_hover[4], border[4];
  float accent[4], accent_deep[4], on_accent[4], highlight[4], text[4], text_muted[4];
  float good[4], warn[4], focus[4], scanline[4];
  float pad_xs, pad_sm, pad_md, pad_lg, radius_sm, radius_lg, row_height, font_size, focus_width;
  int crt;
};

// The theme in use by the running window; set by the frame loop before the first frame.
extern const LauncherTheme* g_th;

// A named theme; unknown or null names give the default theme.
LauncherTheme launcher_theme_by_name(const char* name);

// Rebuilds the font atlas and replaces the ImGui style for `scale`.
void apply_scale(const LauncherTheme& theme, float scale, const char* main_font,
                 const char* japanese_font, const char* symbols_font, const char* emoji_font);

// The glowing call-to-action button; true on the frame it is pressed while enabled.
bool neon_cta(const char* id, const char* label, ImVec2 size, bool enabled, bool with_icon);
// A check (ok) or cross, one text line high.
void state_mark(bool ok, const LauncherTheme& theme);
// A small letter-spaced section label in the highlight colour: every card
// heading of every page.
void eyebrow_tracked(const char* text);
// A selectable whose text comes from outside (a pad, disc or file name): the
// text is drawn over the widget's own `id`, never used as an ID or a format.
// It takes one row, as a plain Selectable does.
bool text_selectable(const char* id, const char* text, bool selected, bool enabled = true);
// The width a combo needs to show the widest of `labels` whole (with its
// frame and arrow), at least `at_least`, at most what the row has left.
float combo_width(float at_least, const char* const* labels, int count);
// `text` if it fits `width`, else the longest head that fits and "…".
std::string elide_right(const std::string& text, float width);
// `text` if it fits `width`, else "…" and the longest tail that fits.
void elide_left(const char* text, float width, char* out, int out_size);
// The painted window background (gradient, glow, picture, scanlines).
void draw_crt_background(ImVec2 pos, ImVec2 size);
// Frees the background picture; the next frame loop loads it again (with its GL context).
void launcher_background_free();
// The background picture over pos/size: once, scaled to cover the area and centred,
// or tiled at its natural size from the top-left corner (not under 8 px).
void velm_draw_pattern(ImDrawList* draw_list, ImTextureID texture, ImVec2 image_size, ImVec2 pos, ImVec2 size,
                       bool cover);

ImVec4 theme_color(const float c[4]);

// ImGui::BeginChild for a card or column of controls: the arrows and the
// pad's d-pad move into, out of and across it as if its controls were the
// page's own, with no press to enter it first. Closed with ImGui::EndChild.
// Not for a box that only scrolls text: with nothing in it to focus, keys
// scroll only a child that is entered on its own.
bool begin_nav_child(const char* id, ImVec2 size, ImGuiChildFlags child_flags = 0,
                     ImGuiWindowFlags window_flags = 0);

// Escape, or the pad's back button, pressed in this frame: a dialog's answer
// that leaves everything as it was. The press is taken, so that nothing drawn
// after the dialog in the same frame acts on it too.
bool dialog_cancel_pressed();

// Widget calls for the shell's own pages.
bool velm_ui_begin_card(const char* id, float width, bool fill);
void velm_ui_end_card();
void velm_ui_heading(const char* text);
// `text` with line breaks at spaces so no line is wider than `width`.
std::string velm_ui_break_at_spaces(const std::string& text, float width);
// One modal question with two buttons (labels translated); true in `*yes` or
// `*no` when one is pressed, which also closes it; Escape or the pad's back
// button answers no. Opened with OpenPopup(title).
void velm_ui_question(const char* title, const std::string& text, const char* yes_label, const char* no_label,
                      bool* yes, bool* no);
ImVec4 velm_ui_color(int role);
