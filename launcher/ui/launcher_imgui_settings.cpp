// The settings page: the display and audio panels in one or two columns, and
// the other panels a profile lists there. Every control calls one model
// operation when its value changes; nothing here writes a file.
//
// Index:
//   row helpers
//   display panel
//   audio panel
//   page layout
#include "launcher/ui/debug/launcher_item_hooks.h"
#include "launcher/ui/launcher_files.h"
#include "launcher/ui/launcher_i18n.h"
#include "launcher/host/launcher_assets.h"
#include "launcher/ui/launcher_imgui_settings.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model_content.h"
#include "launcher/model/launcher_model_display.h"

#include "imgui.h"

#include <SDL3/SDL_misc.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

const char* tr(const char* text) { return launcher_i18n_text(text); }

struct Choice {
  int value;
  const char* label;
};

// row_window_scale reads this table at index scale - 1, so its values must stay 1 to 6 in order.
const Choice kScaleChoices[] = {{1, "1x"}, {2, "2x"}, {3, "3x"}, {4, "4x"}, {5, "5x"}, {6, "6x"}};
const Choice kFullscreenChoices[] = {{0, "Off"}, {1, "Borderless"}, {2, "Exclusive"}};
const Choice kRunAheadChoices[] = {{0, "Off"}, {1, "1 frame"}, {2, "2 frames"}, {3, "3 frames"}, {4, "4 frames"}};
// The values are not in display order: Off is 2, On is 1. choice_combo matches entries by value,
// never by position.
const Choice kVsyncChoices[] = {{2, "Off"}, {1, "On"}, {3, "Adaptive"}};

// The base width handed to combo_width, which widens a combo to fit its labels.
constexpr float kComboW = 150.0f;
constexpr float kCycleW = 150.0f;
constexpr float kWideCycleW = 180.0f;
constexpr float kScreenModelW = 220.0f;
constexpr float kButtonH = 30.0f;
// ---- row helpers --------------------------------------------------------------------

// The row's label on the left, and a warning marker after it when given; the
// cursor then sits where a control of `control_w` ends at the right edge.
void row_label(const char* label, float control_w, const char* marker = nullptr) {
  // The padding falls back to 12 px when no theme is set.
  const float pad = g_th != nullptr ? g_th->pad_md : 12.0f;
  ImGui::AlignTextToFramePadding();
  ImGui::PushStyleColor(ImGuiCol_Text, theme_color(g_th->text_muted));
  ImGui::TextUnformatted(label);
  ImGui::PopStyleColor();
  ImGui::SameLine();
  if (marker != nullptr) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme_color(g_th->warn));
    ImGui::TextUnformatted(marker);
    ImGui::PopStyleColor();
    ImGui::SameLine();
  }
  const float x = ImGui::GetCursorPosX();
  const float remaining = ImGui::GetContentRegionAvail().x;
  // The cursor moves so a control of control_w ends at the right edge: with 300 px left and a 150
  // px control it moves 150. When less room is left than the control needs, only the pad is kept,
  // and the control runs past the edge instead of over the label.
  ImGui::SetCursorPosX(x + std::max(pad, remaining - control_w));
}

const char* choice_label(const Choice* choices, int count, int value) {
  // A value that no entry has gives an empty label.
  for (int i = 0; i < count; ++i)
    if (choices[i].value == value) return choices[i].label;
  return "";
}

// The width that shows every choice whole, translated, at the current font.
template <size_t N>
float choices_width(const Choice (&choices)[N]) {
  const char* labels[N];
  // The labels are translated first, so the width fits the text actually shown.
  for (size_t i = 0; i < N; ++i) labels[i] = tr(choices[i].label);
  return combo_width(kComboW, labels, static_cast<int>(N));
}

// The width of a combo whose labels the model lists.
float listed_width(const LauncherModel* m, int (*count)(const LauncherModel*),
                   const char* (*label_at)(const LauncherModel*, int)) {
  std::vector<const char*> labels;
  // count(m) is called on every pass, so the model's count must not change while this loop runs.
  for (int i = 0; i < count(m); ++i) labels.push_back(label_at(m, i));
  return combo_width(kComboW, labels.data(), static_cast<int>(labels.size()));
}

// A combo of choices; returns true and the picked value when one was chosen.
template <size_t N>
bool choice_combo(const char* id, const Choice (&choices)[N], const char* current, int value, int* picked) {
  bool changed = false;
  ImGui::SetNextItemWidth(choices_width(choices));
  if (launcher_begin_combo(id, current)) {
    for (const Choice& c : choices) {
      // Re-selecting the current entry is not a change; only a different value writes picked and
      // returns true.
      if (ImGui::Selectable(tr(c.label), c.value == value) && c.value != value) {
        *picked = c.value;
        changed = true;
      }
      if (c.value == value) ImGui::SetItemDefaultFocus();  // keys and a pad start on the current choice
    }
    ImGui::EndCombo();
  }
  return changed;
}

// The ID includes the shown value, so a press that changes "Off##aa" to "On##aa" makes a new
// widget. s_refocus, shared by every cycle button, names the one pressed by keys or a pad, and the
// next frame puts the keyboard focus back on it.
bool cycle_button(const char* label, const char* id_text, const char* value, float width) {
  // Its ID changes with its value: a press by keys or a pad keeps the focus on it.
  static std::string s_refocus;
  row_label(label, width);
  char id[96];
  std::snprintf(id, sizeof id, "%s##%s", value, id_text);
  // The match is on id_text alone, because the value part of the ID has changed since the press.
  if (s_refocus == id_text) {
    ImGui::SetKeyboardFocusHere();
    s_refocus.clear();
  }
  const bool pressed = ImGui::Button(id, ImVec2(width, kButtonH));
  // Mouse presses do not set s_refocus; only a press while the navigation highlight is showing
  // does.
  if (pressed && ImGui::GetIO().NavVisible) s_refocus = id_text;
  return pressed;
}

void checkbox_row(const char* label, const char* id, int32_t value, void (*toggle)(LauncherModel*),
                  LauncherModel* m) {
  // The control is the square checkbox, one frame height wide.
  row_label(label, ImGui::GetFrameHeight());
  bool on = value != 0;
  // The local bool is thrown away: the model's toggle flips the stored value, which the next frame
  // reads back.
  if (ImGui::Checkbox(id, &on)) toggle(m);
}

void muted_wrapped(const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, theme_color(g_th->text_muted));
  ImGui::TextWrapped("%s", text);
  ImGui::PopStyleColor();
}

// A card of the column width; fixed-height cards neither scroll nor show a bar.
bool begin_panel_card(const char* id, bool fit) {
  // The ChildBg colour pushed here is popped by end_panel_card.
  ImGui::PushStyleColor(ImGuiCol_ChildBg, theme_color(g_th->panel));
  // A fitting card sets no height and grows with its rows through AutoResizeY; the other kind is
  // sized by the caller's layout and cannot be scrolled.
  if (fit) return begin_nav_child(id, ImVec2(0, 0), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
  return begin_nav_child(id, ImVec2(0, 0), ImGuiChildFlags_Borders,
                           ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
}

void end_panel_card() {
  // Must follow every begin_panel_card, whatever it returned, or the colour stack and child window
  // stay open.
  ImGui::EndChild();
  ImGui::PopStyleColor();
}

}  // namespace

// ---- display rows -------------------------------------------------------------------------

void row_window_scale(LauncherModel* m) {
  // A stored 0 (never chosen) shows as 1x and is kept as 1.
  if (m->settings.window_scale < 1) launcher_model_set_scale(m, 1);
  // A scale below 2 reads 1x, and one above LAUNCHER_WINDOW_SCALE_MAX reads empty; otherwise scale
  // 3 reads kScaleChoices[2], "3x".
  const int scale = m->settings.window_scale;
  const char* current = scale < 2 ? "1x" : (scale > LAUNCHER_WINDOW_SCALE_MAX ? "" : kScaleChoices[scale - 1].label);
  row_label(tr("Window scale"), choices_width(kScaleChoices));
  int picked = 0;
  // picked is written only on a real change, so the 0 it starts with never reaches the model.
  if (choice_combo("##scale", kScaleChoices, current, scale, &picked)) launcher_model_set_scale(m, picked);
}

void row_fullscreen(LauncherModel* m) {
  const int mode = m->settings.fullscreen;
  row_label(tr("Fullscreen"), choices_width(kFullscreenChoices));
  int picked = 0;
  // The count 3 must match kFullscreenChoices; a mode outside the table shows an empty label.
  if (choice_combo("##fullscreen", kFullscreenChoices, tr(choice_label(kFullscreenChoices, 3, mode)), mode, &picked))
    launcher_model_set_fullscreen(m, picked);
}

void row_run_ahead(LauncherModel* m) {
  const int frames = m->settings.run_ahead;
  row_label(tr("Run-ahead"), choices_width(kRunAheadChoices));
  int picked = 0;
  // The count 5 must match kRunAheadChoices.
  if (choice_combo("##runahead", kRunAheadChoices, tr(choice_label(kRunAheadChoices, 5, frames)), frames, &picked))
    launcher_model_set_run_ahead(m, picked);
}

void draw_aspect_row(LauncherModel* m) {
  const char* label = tr(launcher_model_aspect_row_label(m));
  const char* marker = launcher_model_aspect_experimental(m) ? tr("EXPERIMENTAL") : nullptr;
  // The marker goes beside the label when the row has room for it and the
  // button, else on a line of its own under the row.
  bool marker_inline = false;
  if (marker != nullptr) {
    const float gaps = 2.0f * ImGui::GetStyle().ItemSpacing.x + g_th->pad_md;
    // For example, a 100 px label and a 90 px marker, with 8 px item spacing (16 px for both gaps)
    // and a 12 px pad, need 100 + 90 + 28 + 180 = 398 px. The marker goes inline only when that
    // much room is available.
    const float row_w = ImGui::CalcTextSize(label).x + ImGui::CalcTextSize(marker).x + gaps + kWideCycleW;
    marker_inline = row_w <= ImGui::GetContentRegionAvail().x;
  }
  row_label(label, kWideCycleW, marker_inline ? marker : nullptr);
  // The adaptive view in full screen takes the display's shape: the choice
  // would not change what is shown, so the button says so instead of cycling.
  const bool locked = launcher_model_aspect_locked(m);
  char id[96];
  // The button's text is the current aspect label; the ##aspect suffix keeps it apart from any
  // other button with the same text.
  std::snprintf(id, sizeof id, "%s##aspect", launcher_model_aspect_label(m));
  ImGui::BeginDisabled(locked);
  if (ImGui::Button(id, ImVec2(kWideCycleW, kButtonH))) launcher_model_cycle_aspect(m);
  ImGui::EndDisabled();
  // This hover test refers to the aspect button. AllowWhenDisabled lets the lock note show while
  // the button is disabled.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    const char* tip = launcher_model_aspect_tooltip(m);
    const char* lock_note = tr("Adaptive view in full screen follows the display's shape.");
    // Locked with a model tip shows both, split by a blank line; locked alone shows the note;
    // unlocked shows the tip, or nothing when the model gives none.
    if (locked && tip != nullptr) ImGui::SetTooltip("%s\n\n%s", tip, lock_note);
    else if (locked) ImGui::SetTooltip("%s", lock_note);
    else if (tip != nullptr) ImGui::SetTooltip("%s", tip);
  }
  // When there was no room beside the label, the marker goes on its own line below the button.
  if (marker != nullptr && !marker_inline) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme_color(g_th->warn));
    ImGui::TextUnformatted(marker);
    ImGui::PopStyleColor();
  }
}

namespace {

void row_internal_resolution(LauncherModel* m) {
  // The width is measured from every label the model lists, so the combo fits the longest.
  const float width =
      listed_width(m, launcher_model_internal_resolution_count, launcher_model_internal_resolution_label_at);
  row_label(tr("Internal resolution"), width);
  const int index = launcher_model_internal_resolution_index(m);
  ImGui::SetNextItemWidth(width);
  if (launcher_begin_combo("##resolution", launcher_model_internal_resolution_label(m))) {
    for (int i = 0; i < launcher_model_internal_resolution_count(m); ++i) {
      const char* label = launcher_model_internal_resolution_label_at(m, i);
      // Empty labels are skipped but i keeps counting, so the index passed to the model stays the
      // model's own.
      if (label[0] == '\0') continue;
      // PushID(i) keeps entries with the same text distinct.
      ImGui::PushID(i);
      if (ImGui::Selectable(label, i == index) && i != index) launcher_model_set_internal_resolution(m, i);
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  // This hover test refers to the combo, open or closed.
  if (ImGui::IsItemHovered()) {
    ImGui::SetTooltip("%s", tr("Renders the game at this height, not an upscale.\nCost grows with the square of the "
                               "scale.\nMatch display uses your monitor's full resolution.\nApplies when the game "
                               "starts.\nNetplay: your view only; other players are unaffected."));
  }
  const char* note = launcher_model_internal_resolution_note(m);
  // A null or empty note adds no line.
  if (note != nullptr && note[0] != '\0') muted_wrapped(note);
}

void row_dynamic_resolution(LauncherModel* m) {
  checkbox_row(tr("Dynamic resolution"), "##dynres", m->settings.dynamic_resolution,
               launcher_model_toggle_dynamic_resolution, m);
  // The last item is the checkbox, so the tooltip belongs to it.
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("%s", tr("Lowers the internal resolution while the game cannot keep up,\nnever below the "
                               "lowest resolution."));
  // The floor row exists only while dynamic resolution is on; turning it off hides the row.
  if (m->settings.dynamic_resolution == 0) return;
  const float width = listed_width(m, launcher_model_dynamic_resolution_floor_count,
                                   launcher_model_dynamic_resolution_floor_label_at);
  row_label(tr("Lowest resolution"), width);
  const int index = launcher_model_dynamic_resolution_floor_index(m);
  ImGui::SetNextItemWidth(width);
  if (launcher_begin_combo("##dynfloor", launcher_model_dynamic_resolution_floor_label(m))) {
    for (int i = 0; i < launcher_model_dynamic_resolution_floor_count(m); ++i) {
      ImGui::PushID(i);
      if (ImGui::Selectable(launcher_model_dynamic_resolution_floor_label_at(m, i), i == index) && i != index)
        launcher_model_set_dynamic_resolution_floor(m, i);
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
}

void row_renderer(LauncherModel* m) {
  const float width = listed_width(m, launcher_model_renderer_count, launcher_model_renderer_label_at);
  row_label(tr("Renderer"), width);
  // The current renderer comes straight from settings.renderer_index, which must stay a valid
  // index into the model's list.
  const int current = m->settings.renderer_index;
  ImGui::SetNextItemWidth(width);
  if (launcher_begin_combo("##renderer", launcher_model_renderer_label(m))) {
    for (int i = 0; i < launcher_model_renderer_count(m); ++i) {
      const char* label = launcher_model_renderer_label_at(m, i);
      if (label[0] == '\0') continue;
      ImGui::PushID(i);
      if (ImGui::Selectable(label, i == current) && i != current) launcher_model_set_renderer(m, i);
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  // The tooltip repeats the current renderer's full label.
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", launcher_model_renderer_label(m));
  const char* note = launcher_model_renderer_note(m);
  if (note != nullptr && note[0] != '\0') muted_wrapped(note);
}

void row_screen_layout(LauncherModel* m) {
  if (cycle_button(tr("Screen layout"), "layout", launcher_model_display_layout_label(m), kWideCycleW))
    launcher_model_cycle_display_layout(m);
}

void row_filter(LauncherModel* m) {
  // Exactly one filter row is drawn: the scaling filter when offered, otherwise texture filtering,
  // otherwise the plain linear checkbox.
  if (m->offer_scaling_filter) {
    if (cycle_button(tr("Scaling filter"), "scalefilter", launcher_model_scaling_filter_label(m), kCycleW))
      launcher_model_cycle_scaling_filter(m);
  } else if (m->offer_texture_filter) {
    // Texture filtering looks like a cycle button but calls the model's toggle.
    if (cycle_button(tr("Texture filtering"), "texfilter", launcher_model_texture_filter_label(m), kCycleW))
      launcher_model_toggle_texture_filter(m);
  } else {
    checkbox_row(tr("Linear filtering"), "##linear", m->settings.linear_filtering, launcher_model_toggle_filter, m);
  }
}

void row_frame_blend(LauncherModel* m) {
  checkbox_row(tr("Frame blending"), "##frameblend", m->settings.frame_blend, launcher_model_toggle_frame_blend, m);
  if (ImGui::IsItemHovered()) {
    ImGui::SetTooltip("%s", tr("Average each frame with the previous one.\nSteadies alternate-frame flicker "
                               "transparency\n(thrusters, explosions) as a CRT would; costs a\nlittle motion "
                               "ghosting."));
  }
}

void row_aa_and_fmv(LauncherModel* m) {
  if (cycle_button(tr("Antialiasing"), "aa", launcher_model_aa_label(m), kCycleW)) launcher_model_cycle_aa(m);
  if (!m->offer_fmv_filter) return;
  // With antialiasing at 0, the FMV button is disabled and reads "Nearest"; the stored FMV choice
  // is left as it is and shows again once antialiasing is back on.
  const bool hard = m->settings.antialiasing == 0;
  ImGui::BeginDisabled(hard);
  if (cycle_button(tr("FMV filtering"), "fmv", hard ? "Nearest" : launcher_model_fmv_filter_label(m), kCycleW))
    launcher_model_cycle_fmv_filter(m);
  ImGui::EndDisabled();
  // After EndDisabled the last item is still the FMV button; the tooltip explains why it is
  // disabled.
  if (hard && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", tr("Antialiasing is off, so video is presented with hard pixels."));
}

void row_scanlines(LauncherModel* m) {
  checkbox_row(tr("Scanlines"), "##scanlines", m->settings.scanlines, launcher_model_toggle_scanlines, m);
  // The strength slider is hidden while scanlines are off.
  if (m->settings.scanlines == 0) return;
  row_label(tr("Scanline strength"), kComboW);
  int pct = launcher_model_scanline_strength_pct(m);
  ImGui::SetNextItemWidth(kComboW);
  // The slider runs 1 to 100; "%%" prints a literal percent sign after the number.
  if (ImGui::SliderInt("##scanstrength", &pct, 1, 100, "%d%%")) launcher_model_set_scanline_strength_pct(m, pct);
}

void row_frame_interp(LauncherModel* m) {
  checkbox_row(tr("Frame interpolation"), "##interp", m->settings.frame_interp, launcher_model_toggle_frame_interp, m);
  // The presentation target is hidden while interpolation is off.
  if (m->settings.frame_interp == 0) return;
  if (cycle_button(tr("Presentation target"), "interpfps", launcher_model_interp_fps_label(m), kCycleW))
    launcher_model_cycle_interp_fps(m);
}

void row_vsync_combo(LauncherModel* m) {
  const int mode = m->settings.vsync;
  row_label(tr("VSync"), choices_width(kVsyncChoices));
  int picked = 0;
  // The closed combo shows the model's own VSync label rather than a label from kVsyncChoices.
  if (choice_combo("##vsync", kVsyncChoices, launcher_model_vsync_label(m), mode, &picked))
    launcher_model_set_vsync(m, picked);
}

void row_rewind(LauncherModel* m) {
  checkbox_row(tr("Rewind"), "##rewind", m->settings.rewind_enabled, launcher_model_toggle_rewind_enabled, m);
  // Unlike scanlines, the rewind rows stay visible while rewind is off, but disabled.
  ImGui::BeginDisabled(m->settings.rewind_enabled == 0);
  if (cycle_button(tr("Rewind buffer"), "rwdepth", launcher_model_rewind_depth_label(m), kCycleW))
    launcher_model_cycle_rewind_depth(m);
  if (cycle_button(tr("Rewind interval"), "rwinterval", launcher_model_rewind_interval_label(m), kCycleW))
    launcher_model_cycle_rewind_interval(m);
  ImGui::EndDisabled();
}

// ---- folders ----------------------------------------------------------------------------

// A row's folder (left-elided, "(not set)" when empty) in body text, so it
// does not read as another row's label, with its Browse button at the right edge.
void folder_line(LauncherModel* m, const char* folder, const char* browse, const char* title,
                 LauncherPickResultFn on_pick) {
  // The text is measured with everything from "##" on left out, plus frame padding on both sides,
  // so the width matches the button ImGui draws for that label.
  const float button_w = ImGui::CalcTextSize(browse, nullptr, true).x + ImGui::GetStyle().FramePadding.x * 2.0f;
  // The folder text gets what is left after the button and a pad, never less than 0.
  const float text_w = std::max(0.0f, ImGui::GetContentRegionAvail().x - button_w - g_th->pad_md);
  char shown[256];
  elide_left(folder[0] != '\0' ? folder : tr("(not set)"), text_w, shown, sizeof shown);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(shown);
  ImGui::SameLine();
  const float x = ImGui::GetCursorPosX();
  // The button is pushed to the right edge; when the text already fills the row, it simply follows
  // the text.
  ImGui::SetCursorPosX(x + std::max(0.0f, ImGui::GetContentRegionAvail().x - button_w));
  // The model is the picker's user pointer, and on_pick receives it back.
  if (ImGui::Button(browse)) ui_pick_folder(m, title, on_pick, m);
}

// ---- HD textures ------------------------------------------------------------------------

// Set when the folder last picked could not be taken; cleared by the next pick.
bool s_hdpack_refused = false;

void on_hdpack_folder(void* user, const char* path) {
  if (path == nullptr) return;
  LauncherModel* m = static_cast<LauncherModel*>(user);
  launcher_model_set_hdpack_dir(m, path);
  // The model may refuse a path: when the stored folder differs from the one picked, the warning
  // shows. A later accepted pick clears it. A null path leaves the flag as it was.
  s_hdpack_refused = std::strcmp(m->settings.hdpack_dir, path) != 0;
}

// The switch, then the pack's folder (left-elided) with its Browse button at the right edge.
void row_hdpack(LauncherModel* m, const char* label) {
  checkbox_row(label, "##hdpack", m->settings.hdpack_enabled, launcher_model_toggle_hdpack, m);
  // The translated titles keep their "##hdpack" suffix for the ID, and folder_line measures the
  // button without it.
  folder_line(m, m->settings.hdpack_dir, tr("Browse##hdpack"), tr("Select HD pack folder (contains hires.txt)"),
              on_hdpack_folder);
  if (s_hdpack_refused) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme_color(g_th->warn));
    ImGui::TextWrapped("%s", tr("That folder's path cannot be used; move or rename it."));
    ImGui::PopStyleColor();
  }
}

// ---- shader row ----------------------------------------------------------------------

bool is_shader_file(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  // Only ASCII letters are lowered, so ".GLSL" and ".GlslP" match too.
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".glsl" || ext == ".glslp";
}

// The presets under assets/shaders, sorted; listed again every few seconds
// so presets dropped into the folder appear without a restart.
const std::vector<std::string>& shader_presets() {
  static std::vector<std::string> s_presets;
  static double s_listed_at = -1.0;
  const double now = ImGui::GetTime();
  // The list from the last scan is reused for 2 s: scanned at 10.0, it is returned as is until
  // 12.0. The -1 start forces a scan on the first call.
  if (s_listed_at >= 0.0 && now - s_listed_at < 2.0) return s_presets;
  s_listed_at = now;
  s_presets.clear();
  std::error_code ec;
  const std::filesystem::path root = launcher_asset_path("assets/shaders");
  // An error at any step ends the walk with what was found, so a missing folder gives an empty
  // list.
  for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    // type_ec takes file-type errors, so one unreadable entry is skipped and does not end the
    // walk.
    if (it->is_regular_file(type_ec) && is_shader_file(it->path())) s_presets.push_back(it->path().string());
  }
  // Full paths are sorted, so presets are ordered by subfolder first, then by name.
  std::sort(s_presets.begin(), s_presets.end());
  return s_presets;
}

void on_shader_picked(void* user, const char* path) {
  if (path != nullptr) launcher_model_set_shader_path(static_cast<LauncherModel*>(user), path);
}

void open_shader_folder() {
  char url[2048], error[256];
  const std::string folder = launcher_asset_path("assets/shaders");
  // The folder opens only when it can be turned into a URL; otherwise the button does nothing.
  if (launcher_directory_url(folder.c_str(), url, sizeof url, error, sizeof error)) SDL_OpenURL(url);
}

}  // namespace

void draw_shader_row(LauncherModel* m) {
  const std::vector<std::string>& presets = shader_presets();
  const char* current = m->settings.shader;
  // The closed combo shows None for an empty path, otherwise Custom, which becomes the file name
  // when the path exactly equals a listed preset.
  std::string shown = current[0] == '\0' ? tr("None") : tr("Custom");
  for (const std::string& p : presets)
    if (p == current) shown = std::filesystem::path(p).filename().string();
  std::vector<std::string> names;
  std::vector<const char*> labels = {tr("None"), tr("Custom")};
  // All names are built before any pointer is taken: a push_back that grows the vector can move
  // short strings and leave earlier c_str() pointers dangling.
  for (const std::string& p : presets) names.push_back(std::filesystem::path(p).filename().string());
  for (const std::string& n : names) labels.push_back(n.c_str());
  // The width also covers the None and Custom labels, so switching between them does not resize
  // the combo.
  const float width = combo_width(kComboW, labels.data(), static_cast<int>(labels.size()));
  row_label(tr("Shader"), width);
  ImGui::SetNextItemWidth(width);
  if (launcher_begin_combo("##shader", shown.c_str())) {
    if (ImGui::Selectable(tr("None"), current[0] == '\0')) launcher_model_clear_shader_path(m);
    for (size_t i = 0; i < presets.size(); ++i) {
      char id[32];
      // IDs go by index, so two presets with the same file name in different subfolders stay
      // distinct.
      std::snprintf(id, sizeof id, "##preset%zu", i);
      // An entry is marked selected only when its full path equals the stored one.
      if (text_selectable(id, names[i].c_str(), presets[i] == current))
        launcher_model_set_shader_path(m, presets[i].c_str());
    }
    ImGui::EndCombo();
  }
  static const char* const kShaderPatterns[] = {"*.glsl", "*.glslp"};
  if (ImGui::Button(tr("Browse##shader")))
    ui_pick_file(m, tr("Select GLSL shader"), kShaderPatterns, 2, tr("GLSL shader (.glsl .glslp)"), on_shader_picked,
                 m);
  ImGui::SameLine();
  if (ImGui::Button(tr("Clear##shader"))) launcher_model_clear_shader_path(m);
  ImGui::SameLine();
  if (ImGui::Button(tr("Folder##shader"))) open_shader_folder();
  // The hint shows only when the scan found no presets.
  if (presets.empty()) muted_wrapped(tr("Open assets/shaders to add presets."));
}

bool launcher_settings_advanced(const LauncherModel* m) {
  // Any one of these offers switches the display panel to the advanced rows; the same answer makes
  // the display card grow with its rows.
  return m->offer_window_size || m->offer_renderer || m->offer_render_scale || m->offer_texture_filter ||
         m->offer_screen_kind || m->offer_scanlines || m->offer_fmv_filter || m->offer_frame_interp ||
         m->offer_rewind || m->offer_vsync_modes || m->aspect_count > 0 || m->aspect_mask != 0 ||
         m->offer_render_pipeline || m->offer_scaling_filter || m->offer_affine_filter || m->offer_frame_blend ||
         m->offer_run_ahead || m->layout_count > 0 || m->offer_integer_scale || m->offer_hdpack;
}

namespace {

bool aspect_offered(const LauncherModel* m) { return m->aspect_count > 0 || m->aspect_mask != 0; }

void advanced_rows(LauncherModel* m) {
  // A window-size cycle, when offered, takes the place of the scale combo.
  if (m->offer_window_size) {
    if (cycle_button(tr("Window size"), "winsize", launcher_model_window_size_label(m), kCycleW))
      launcher_model_cycle_window_size(m);
  } else {
    row_window_scale(m);
  }
  if (m->offer_integer_scale)
    checkbox_row(tr("Integer scaling"), "##intscale", m->settings.integer_scale, launcher_model_toggle_integer_scale,
                 m);
  if (launcher_model_renderer_offered(m)) row_renderer(m);
  // The internal-resolution combo, when offered, takes the place of the supersampling cycle.
  if (launcher_model_internal_resolution_offered(m)) {
    row_internal_resolution(m);
  } else if (m->offer_render_scale) {
    if (cycle_button(tr("Supersampling"), "supersampling", launcher_model_supersampling_label(m), kCycleW))
      launcher_model_cycle_supersampling(m);
  }
  if (launcher_model_dynamic_resolution_offered(m)) row_dynamic_resolution(m);
  row_fullscreen(m);
  if (m->layout_count > 0) row_screen_layout(m);
  if (aspect_offered(m)) draw_aspect_row(m);
  row_filter(m);
  if (m->offer_frame_blend) row_frame_blend(m);
  if (m->offer_texture_filter) row_aa_and_fmv(m);  // antialiasing goes with the texture pipeline
  if (m->offer_affine_filter)
    checkbox_row(tr("Affine background smoothing"), "##affine", m->settings.affine_filter,
                 launcher_model_toggle_affine_filter, m);
  if (m->offer_texture_filter)
    checkbox_row(tr("Perspective textures"), "##persp", m->settings.perspective_texturing,
                 launcher_model_toggle_perspective_texturing, m);
  if (m->offer_screen_kind) {
    if (cycle_button(tr("Screen model"), "screenkind", launcher_model_screen_kind_label(m), kScreenModelW))
      launcher_model_cycle_screen_kind(m);
  }
  if (m->offer_scanlines) row_scanlines(m);
  if (m->offer_frame_interp) row_frame_interp(m);
  if (m->offer_vsync_modes) row_vsync_combo(m);
  // Skip FMVs is tied to the same offer as the FMV filter.
  if (m->offer_fmv_filter)
    checkbox_row(tr("Skip FMVs"), "##skipfmv", m->settings.skip_fmv, launcher_model_toggle_skip_fmv, m);
  if (m->offer_shader) draw_shader_row(m);
  if (m->offer_rewind) row_rewind(m);
  if (m->offer_run_ahead) row_run_ahead(m);
  if (m->offer_hdpack) row_hdpack(m, tr("HD textures"));
}

void simple_rows(LauncherModel* m) {
  // The simple set always has a scale combo, never a window-size cycle, and none of the renderer,
  // resolution, VSync or rewind rows.
  row_window_scale(m);
  row_fullscreen(m);
  if (m->layout_count > 0) row_screen_layout(m);
  if (aspect_offered(m)) draw_aspect_row(m);
  if (m->offer_integer_scale)
    checkbox_row(tr("Integer scaling"), "##intscale", m->settings.integer_scale, launcher_model_toggle_integer_scale,
                 m);
  row_filter(m);
  if (m->offer_affine_filter)
    checkbox_row(tr("Affine background smoothing"), "##affine", m->settings.affine_filter,
                 launcher_model_toggle_affine_filter, m);
  if (m->offer_frame_blend) row_frame_blend(m);
  if (m->offer_run_ahead) row_run_ahead(m);
  if (m->offer_shader) draw_shader_row(m);
  if (m->offer_hdpack) row_hdpack(m, tr("HD texture pack"));
}

}  // namespace

// ---- display panel ------------------------------------------------------------------

void draw_display_controls(LauncherModel* m, const LauncherTheme&) {
  eyebrow_tracked(tr("DISPLAY"));
  // The same test that sizes the card picks the row set, so the two always agree.
  if (launcher_settings_advanced(m)) advanced_rows(m);
  else simple_rows(m);
}

void panel_video_draw(LauncherModel* m, const LauncherTheme& theme) {
  // The display card grows with its rows when the rows are advanced or the page has one column;
  // only simple rows in two columns get a fixed-height card.
  if (begin_panel_card("disp", launcher_settings_advanced(m) || !launcher_settings_two_columns()))
    draw_display_controls(m, theme);
  end_panel_card();
}

// ---- audio panel ----------------------------------------------------------------------

// The rows past Sample rate and Volume do not fit the fixed-height card.
bool launcher_settings_audio_fits(const LauncherModel* m) {
  // True when any row past Sample rate and Volume is shown; panel_audio_draw then lets the card
  // grow with its rows.
  return m->offer_spu_hq || m->language_count > 0 || launcher_model_audio_device_count(m) > 0 || m->offer_msu1;
}

namespace {

void row_volume(LauncherModel* m) {
  constexpr float kStepW = 32.0f, kGap = 6.0f, kValueW = 74.0f;
  // The controls take 32 + 6 + 74 + 6 + 32 = 150 px, the same as kCycleW, so the volume row lines
  // up with the cycle buttons.
  row_label(tr("Volume"), kStepW + kGap + kValueW + kGap + kStepW);
  // Each press asks the model for a step of 5.
  if (ImGui::Button("-##voldown", ImVec2(kStepW, kButtonH))) launcher_model_volume_delta(m, -5);
  ImGui::SameLine(0, kGap);
  char value[16];
  // The "%" is passed as an argument and appended after the number.
  std::snprintf(value, sizeof value, "%d%s", m->settings.volume, "%");
  const float text_w = ImGui::CalcTextSize(value).x;
  const ImVec2 at = ImGui::GetCursorPos();
  // The row's text already sits a frame padding down.
  const float down = (kButtonH - ImGui::GetTextLineHeight()) * 0.5f - ImGui::GetStyle().FramePadding.y;
  // The value is centred in its 74 px slot. With a 30 px button, a 16 px line and 3 px frame
  // padding it moves (30 - 16) / 2 - 3 = 4 px down.
  ImGui::SetCursorPos(ImVec2(at.x + std::max(0.0f, (kValueW - text_w) * 0.5f), at.y + down));
  ImGui::TextUnformatted(value);
  ImGui::SameLine(0, 0);
  // The cursor goes back to the row's top, so the + button lines up with the - button instead of
  // the lowered text.
  ImGui::SetCursorPos(ImVec2(at.x + kValueW + kGap, at.y));
  if (ImGui::Button("+##volup", ImVec2(kStepW, kButtonH))) launcher_model_volume_delta(m, 5);
}

// The label on its own line, then a combo as wide as the card: device names
// are long. A name wider than the card ends in "…" in the combo, and the open
// list grows to show every name whole.
void row_audio_device(LauncherModel* m) {
  ImGui::AlignTextToFramePadding();
  ImGui::PushStyleColor(ImGuiCol_Text, theme_color(g_th->text_muted));
  ImGui::TextUnformatted(tr("Output device"));
  ImGui::PopStyleColor();
  const char* system_default = tr("(system default)");
  std::vector<const char*> labels = {system_default};
  // The system-default entry comes first, then every device name the model lists.
  for (int i = 0; i < launcher_model_audio_device_count(m); ++i) labels.push_back(launcher_model_audio_device_at(m, i));
  const float width = ImGui::GetContentRegionAvail().x;
  const ImGuiStyle& style = ImGui::GetStyle();
  float widest = 0.0f;
  for (const char* label : labels) widest = std::max(widest, ImGui::CalcTextSize(label, nullptr, true).x);
  const char* current = m->settings.audio_device;
  const std::string shown = elide_right(current[0] != '\0' ? current : system_default,
                                        width - style.FramePadding.x * 2.0f - ImGui::GetFrameHeight());
  ImGui::SetNextItemWidth(width);
  // The open list is at least as wide as the combo, and wider when the widest name plus the window
  // padding needs it.
  ImGui::SetNextWindowSizeConstraints(ImVec2(std::max(width, widest + style.WindowPadding.x * 2.0f), 0.0f),
                                      ImVec2(FLT_MAX, FLT_MAX));
  if (launcher_begin_combo("##audiodev", shown.c_str())) {
    // A null device name asks the model for the system default.
    if (ImGui::Selectable(system_default, current[0] == '\0')) launcher_model_set_audio_device(m, nullptr);
    for (int i = 0; i < launcher_model_audio_device_count(m); ++i) {
      const char* name = launcher_model_audio_device_at(m, i);
      if (name[0] == '\0') continue;
      char id[32];
      // IDs go by index, so devices with the same name stay distinct.
      std::snprintf(id, sizeof id, "##dev%d", i);
      // An entry is marked selected only when its name equals the stored device name.
      if (text_selectable(id, name, std::strcmp(name, current) == 0)) launcher_model_set_audio_device(m, name);
    }
    ImGui::EndCombo();
  }
}

void on_msu1_folder(void* user, const char* path) {
  if (path != nullptr) launcher_model_set_msu1_dir(static_cast<LauncherModel*>(user), path);
}

void row_msu1(LauncherModel* m) {
  ImGui::AlignTextToFramePadding();
  ImGui::PushStyleColor(ImGuiCol_Text, theme_color(g_th->text_muted));
  ImGui::TextUnformatted(tr("Enable MSU-1 music"));
  ImGui::PopStyleColor();
  ImGui::SameLine();
  ImGui::TextColored(theme_color(g_th->accent), "%s", "(?)");
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("%s", tr("Plays the CD-quality soundtrack of an MSU-1 pack from the folder below."));
  ImGui::SameLine();
  const float box = ImGui::GetFrameHeight();
  // The checkbox is right-aligned the same way as row_label places a control, with at least the
  // theme's pad after the marker.
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(g_th->pad_md, ImGui::GetContentRegionAvail().x - box));
  bool on = m->settings.msu1_enabled != 0;
  if (ImGui::Checkbox("##msu1", &on)) launcher_model_toggle_msu1(m);
  folder_line(m, m->settings.msu1_dir, tr("Browse##msu1"), tr("Select MSU-1 music folder"), on_msu1_folder);
}

}  // namespace

void draw_audio_controls(LauncherModel* m, const LauncherTheme&) {
  eyebrow_tracked(tr("AUDIO"));
  // Sample rate is hidden only when a profile is set and says its rate is fixed.
  if (m->profile == nullptr || !m->profile->fixed_sample_rate) {
    if (cycle_button(tr("Sample rate"), "freq", launcher_model_freq_label(m), kCycleW)) launcher_model_cycle_freq(m);
  }
  row_volume(m);
  if (launcher_model_audio_device_count(m) > 0) row_audio_device(m);
  if (m->offer_spu_hq)
    checkbox_row(tr("High-quality SPU"), "##spuhq", m->settings.spu_hq, launcher_model_toggle_spu_hq, m);
  if (m->offer_msu1) row_msu1(m);
  // The localization section appears only when the model lists languages.
  if (m->language_count > 0) {
    ImGui::Dummy(ImVec2(0, 6));
    eyebrow_tracked(tr("LOCALIZATION"));
    if (cycle_button(tr("Language"), "language", launcher_model_language_label(m), kCycleW))
      launcher_model_cycle_language(m);
  }
}

void panel_audio_draw(LauncherModel* m, const LauncherTheme& theme) {
  if (begin_panel_card("audio", launcher_settings_audio_fits(m) || !launcher_settings_two_columns()))
    draw_audio_controls(m, theme);
  end_panel_card();
}

// ---- layout state ----------------------------------------------------------------------

namespace {

// Set by the page as it lays out its columns; the panels size their cards by it.
bool s_two_columns = false;

}  // namespace

// Reports the value from the most recent set call, which is the previous frame's if this frame's
// page has not set it yet.
bool launcher_settings_two_columns() { return s_two_columns; }

// The page must call this before drawing the panels; otherwise they size their cards by the last
// frame's layout.
void launcher_settings_set_two_columns(bool two) { s_two_columns = two; }
