// Controller panels: the dashboard's player cards and the shell's save card,
// the controller page with its binding grid and Auto Map, the Assist Tools
// page, and the input and hotkeys panels of other consoles.
//
// Index:
//   pad labels
//   source items
//   dashboard panel and player card
//   controller page
//   assist tools, input and hotkeys
#include "launcher/ui/debug/launcher_item_hooks.h"
#include "launcher/ui/launcher_imgui_controller.h"

#include "launcher/input/launcher_binds.h"
#include "launcher/ui/launcher_i18n.h"
#include "launcher/ui/launcher_imgui.h"
#include "launcher/ui/launcher_imgui_internal.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/input/launcher_input.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model_content.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <SDL3/SDL_gamepad.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* tr(const char* text) { return launcher_i18n_text(text); }

// Stands for a cell with no binding; the clash check treats it like an empty cell, so two unbound
// controls never count as sharing an input.
const char kUnbound[] = "(unbound)";

// The three Auto Map fields together form one run: s_auto_next is one past the button currently
// being captured, and launcher_auto_map_stop resets all of them at once.
int s_auto_player = -1;  // the player being auto-mapped, -1 when idle
bool s_auto_waits = false;  // Auto Map waits for the pad to be let go
int s_auto_next = -1;    // the next button to arm

// Keeps a player index within 0 to RECOMP_LAUNCHER_MAX_PLAYERS - 1, so out-of-range tabs or card
// indices still address a valid slot in the settings arrays.
int clamp_player(int p) { return p < 0 ? 0 : (p > RECOMP_LAUNCHER_MAX_PLAYERS - 1 ? RECOMP_LAUNCHER_MAX_PLAYERS - 1 : p); }

void muted(const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, theme_color(g_th->text_muted));
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
}

void coloured(const float c[4], const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, theme_color(c));
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
}

// Centres `text` on the last button, whose label is only its ID; the text is
// clipped to the button and logged like any label.
void button_text(const char* text) {
  // Uses the rectangle of the last item, so this must be called straight after the ImGui::Button
  // whose visible label is only "##" ID.
  const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
  const ImVec2 pad = ImGui::GetStyle().FramePadding;
  const ImVec2 size = ImGui::CalcTextSize(text);
  const ImRect clip(lo, hi);
  // The text is centred within the button minus its horizontal frame padding, and clipped to the
  // button's rectangle.
  ImGui::RenderTextClipped(ImVec2(lo.x + pad.x, lo.y), ImVec2(hi.x - pad.x, hi.y), text, nullptr, &size, ImVec2(0.5f, 0.5f),
                           &clip);
}

// Source 0 is none, 1 the keyboard and 2 a gamepad, as the source selectables set them.
bool is_gamepad_source(const LauncherModel* m, int p) { return m->settings.source[p] == 2; }

// Searches the current pad list for the instance ID, so a pad unplugged since it was assigned
// reads as not connected.
bool pad_connected(uint32_t id) {
  for (int i = 0; i < g_pad_count; ++i)
    if (g_pads[i].id == id) return true;
  return false;
}

}  // namespace

// ---- pad labels ---------------------------------------------------------------------

const char* settings_pad_button_label(int button) {
  // Out-of-range indices and buttons SDL has no name for both come back as the word "button".
  if (button < 0 || button >= SDL_GAMEPAD_BUTTON_COUNT) return "button";
  const char* name = SDL_GetGamepadStringForButton(static_cast<SDL_GamepadButton>(button));
  if (name == nullptr || name[0] == '\0') return "button";
  static const struct {
    const char* from;
    const char* to;
  } kRenames[] = {{"back", "select"}, {"leftstick", "l3"}, {"rightstick", "r3"}, {"leftshoulder", "l1"},
                  {"rightshoulder", "r1"}};
  // SDL's names are kept except for these five, which are given console-style names; any other
  // name is returned exactly as SDL spells it.
  for (const auto& r : kRenames)
    if (std::strcmp(name, r.from) == 0) return r.to;
  return name;
}

void settings_pad_label(int code, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  std::string text;
  // Codes 1 to 99 name one button (code - 1). Codes 100 to 999 name an axis direction: axis = code
  // / 2 - 50, with an odd code meaning +. For example, 100 gives axis 0 "-", 101 axis 0 "+" and
  // 103 axis 1 "+".
  if (code >= 1 && code <= 99) {
    text = settings_pad_button_label(code - 1);
  } else if (code >= 100 && code <= 999) {
    const int axis = code / 2 - 50;
    const char* name = axis < SDL_GAMEPAD_AXIS_COUNT ? SDL_GetGamepadStringForAxis(static_cast<SDL_GamepadAxis>(axis)) : nullptr;
    text = std::string(name != nullptr && name[0] != '\0' ? name : "axis") + ((code & 1) ? '+' : '-');
  } else if (code >= 1000) {
    // Codes from 1000 up are a chord: each set bit b of (code - 1000) is a button. For example,
    // 1000 + 5 is buttons 0 and 2, giving "a + x". The result is cut to 95 characters.
    const unsigned mask = static_cast<unsigned>(code - 1000);
    for (int b = 0; b < 32; ++b) {
      if ((mask & (1u << b)) == 0) continue;
      if (!text.empty()) text += " + ";
      text += settings_pad_button_label(b);
    }
    if (text.size() > 95) text.resize(95);
  }
  // Zero, negative codes and a chord with no bits set all read "(unbound)".
  if (text.empty()) text = kUnbound;
  launcher_copy_text(out, size, text.c_str());
}

int launcher_auto_map_player() { return s_auto_player; }

void launcher_auto_map_stop() {
  s_auto_player = -1;
  s_auto_next = -1;
  s_auto_waits = false;
}

// ---- source items -----------------------------------------------------------------------

void draw_source_selectables(LauncherModel* m, int player) {
  const int p = clamp_player(player);
  const int source = m->settings.source[p];
  if (ImGui::Selectable(tr("None"), source == 0)) launcher_model_set_source(m, p, 0, 0, nullptr, nullptr);
  // Only player 1 is offered a mouse, as two keyboard entries that differ by the model's
  // mouse_enabled flag.
  if (m->offer_mouse && p == 0) {
    if (ImGui::Selectable(tr("Keyboard"), source == 1 && !m->mouse_enabled)) launcher_model_set_mouse_source(m, 0);
    if (ImGui::Selectable(tr("Keyboard + Mouse"), source == 1 && m->mouse_enabled)) launcher_model_set_mouse_source(m, 1);
  } else if (ImGui::Selectable(tr("Keyboard"), source == 1)) {
    launcher_model_set_source(m, p, 1, 0, nullptr, nullptr);
  }
  bool assigned_listed = false;
  for (int i = 0; i < g_pad_count; ++i) {
    const LauncherPadInfo& pad = g_pads[i];
    // A pad is marked as chosen only when the player's source is a gamepad and its stored instance
    // ID matches this pad.
    const bool mine = source == 2 && static_cast<uint32_t>(m->pad_instance[p]) == pad.id;
    assigned_listed = assigned_listed || mine;
    char id[32];
    // IDs are made from the list index, so pads with the same name remain separate rows.
    std::snprintf(id, sizeof id, "##pad%d", i);
    const char* shown = std::strcmp(pad.name, "Gamepad") == 0 ? tr("Controller") : pad.name;
    if (text_selectable(id, shown, mine))
      launcher_model_set_source(m, p, 2, static_cast<int>(pad.id), pad.name, pad.guid);
  }
  // When the assigned pad is missing from the list, it is shown as a selected "(disconnected)"
  // row, so the current choice stays visible.
  if (source == 2 && !assigned_listed) {
    std::string text = std::string(launcher_model_player_src_label(m, p)) + " " + tr("(disconnected)");
    text_selectable("##assigned", text.c_str(), true);
  } else if (source != 2 && m->settings.guid[p][0] != '\0') {
    // Remembered from an earlier run: chosen again when it is plugged in.
    const char* name = m->settings.pad_name[p][0] != '\0' ? m->settings.pad_name[p] : tr("Controller");
    const std::string text = std::string(name) + " " + tr("(disconnected)");
    text_selectable("##remembered", text.c_str(), false, false);
  }
  if (g_pad_count == 0) text_selectable("##nopad", tr("(no gamepad connected)"), false, false);
}

// ---- dashboard panel and player card -------------------------------------------------------

namespace {

void draw_pad_picture(const LauncherModel* m, int p) {
  constexpr float kW = 120.0f, kH = 78.0f;
  const LauncherTexture* tex = &g_pad;
  // Mode 2 selects the digital picture; each variant is used only if its texture was loaded,
  // otherwise the plain pad picture is used.
  const bool digital = m->pad_mode[p] == 2;
  if (g_pad_analog.id && !digital) tex = &g_pad_analog;
  if (g_pad_digital.id && digital) tex = &g_pad_digital;
  const float avail = ImGui::GetContentRegionAvail().x;
  const ImVec2 at = ImGui::GetCursorPos();
  if (tex->id && tex->w > 0 && tex->h > 0) {
    // The picture is scaled to fit inside 120 by 78 while keeping its aspect ratio. For example, a
    // 240 by 120 image gives s = min(0.5, 0.65) = 0.5, which draws it at 120 by 60, centred within
    // the 78 px height.
    const float s = std::min(kW / static_cast<float>(tex->w), kH / static_cast<float>(tex->h));
    const ImVec2 size(static_cast<float>(tex->w) * s, static_cast<float>(tex->h) * s);
    ImGui::SetCursorPos(ImVec2(at.x + std::max(0.0f, (avail - size.x) * 0.5f), at.y + (kH - size.y) * 0.5f));
    ImGui::Image(ImTextureRef(static_cast<ImTextureID>(tex->id)), size);
  }
  // The cursor goes back to the start, and a fixed 78 px Dummy reserves the row, so the layout
  // below is the same whether or not a texture was drawn.
  ImGui::SetCursorPos(ImVec2(at.x, at.y));
  ImGui::Dummy(ImVec2(avail > 0 ? avail : kW, kH));
  // Reduces the default item spacing to leave a gap of exactly 6 px under the picture.
  ImGui::Dummy(ImVec2(0, 6 - ImGui::GetStyle().ItemSpacing.y));
}

void draw_connection_state(const LauncherModel* m, int p, float width) {
  // A gamepad source is connected only while its pad is plugged in; the
  // keyboard always is.
  const int source = m->settings.source[p];
  const bool unplugged = source == 2 && !pad_connected(static_cast<uint32_t>(m->pad_instance[p]));
  const bool connected = source != 0 && !unplugged;
  const char* text = connected ? tr("connected") : (unplugged ? tr("not connected") : tr("not assigned"));
  const float line = ImGui::GetTextLineHeight();
  // The group is a 10 px dot, a 6 px gap and the text. It is centred across `width` and vertically
  // within 32 px, the height of the Configure button beside it.
  const float group = 10.0f + 6.0f + ImGui::CalcTextSize(text).x;
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const ImVec2 start(top.x + std::max(0.0f, (width - group) * 0.5f), top.y + (32.0f - line) * 0.5f);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 centre(start.x + 5.0f, start.y + line * 0.5f);
  if (connected) dl->AddCircleFilled(centre, 5.0f, ImGui::GetColorU32(theme_color(g_th->good)));
  else dl->AddCircle(centre, 5.0f, ImGui::GetColorU32(theme_color(g_th->text_muted)), 0, 1.5f);
  ImGui::PushStyleColor(ImGuiCol_Text, theme_color(connected ? g_th->good : g_th->text_muted));
  ImGui::RenderText(ImVec2(start.x + 16.0f, start.y), text);
  ImGui::PopStyleColor();
  ImGui::Dummy(ImVec2(width, 32.0f));
}

// Consoles whose ports take several pad types: one button per type.
void draw_pad_mode_buttons(LauncherModel* m, const LauncherTheme& theme, int p) {
  const SystemProfile* prof = m->profile;
  if (prof == nullptr || prof->pad_modes == nullptr || prof->pad_mode_count <= 0) return;
  for (int i = 0; i < prof->pad_mode_count; ++i) {
    const SystemPadMode& mode = prof->pad_modes[i];
    const bool current = m->pad_mode[p] == mode.mode;
    if (i > 0) ImGui::SameLine();
    if (current) {
      ImGui::PushStyleColor(ImGuiCol_Button, theme_color(theme.accent));
      ImGui::PushStyleColor(ImGuiCol_Text, theme_color(theme.on_accent));
    }
    ImGui::PushID(i);
    // Each button sets its mode in the model, and the highlight moves there on the next frame.
    // PopStyleColor runs only when the two colours were pushed.
    if (ImGui::Button(tr(mode.label), ImVec2(0, 28))) launcher_model_set_pad_mode(m, p, mode.mode);
    ImGui::PopID();
    if (current) ImGui::PopStyleColor(2);
  }
}

bool env_text(const char* name, std::string* out) {
  const char* v = std::getenv(name);
  // An empty variable counts as unset, so the card and its rows disappear just as when the
  // variable is absent.
  if (v == nullptr || v[0] == '\0') return false;
  *out = v;
  return true;
}

// The save card the shell publishes through the environment.
void draw_town_card(const LauncherTheme& theme) {
  std::string title;
  if (!env_text("VELM_LAUNCHER_TOWN", &title)) return;
  ImGui::Dummy(ImVec2(0, theme.pad_md));
  if (velm_ui_begin_card("velm_town", 0, false)) {
    eyebrow_tracked(title.c_str());
    bool table = false;
    // Each run of key/value rows is its own table, told apart by the row it starts at.
    auto close_table = [&table]() {
      if (!table) return;
      ImGui::EndTable();
      ImGui::PopID();
      table = false;
    };
    // Reads at most eight rows, VELM_LAUNCHER_TOWN_1 to _8, and stops at the first one missing, so
    // a gap hides every row after it.
    for (int i = 1; i <= 8; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "VELM_LAUNCHER_TOWN_%d", i);
      std::string row;
      if (!env_text(name, &row)) break;
      const size_t tab = row.find('\t');
      if (tab == std::string::npos) {
        // A row without a tab is a plain note: it first ends any open table, so the notes and
        // tables alternate in the order the rows are read.
        close_table();
        ImGui::PushStyleColor(ImGuiCol_Text, theme_color(theme.text_muted));
        ImGui::TextWrapped("%s", row.c_str());
        ImGui::PopStyleColor();
        continue;
      }
      if (!table) {
        // The ID of the row that starts the table is pushed, so several tables share the name
        // "velm_town_rows" without clashing. If BeginTable fails, the ID is popped and the row is
        // skipped.
        ImGui::PushID(i);
        table = ImGui::BeginTable("velm_town_rows", 2);
        if (!table) {
          ImGui::PopID();
          continue;
        }
        ImGui::TableSetupColumn("k", ImGuiTableColumnFlags_WidthFixed, 96);
        ImGui::TableSetupColumn("v", ImGuiTableColumnFlags_WidthStretch);
      }
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      muted(row.substr(0, tab).c_str());
      ImGui::TableNextColumn();
      // The key is the text before the first tab, and the value is everything after it, including
      // any further tabs.
      ImGui::TextWrapped("%s", row.c_str() + tab + 1);
    }
    close_table();
  }
  velm_ui_end_card();
}

}  // namespace

void draw_player_panel(LauncherModel* m, const LauncherTheme& theme, int player, float width) {
  const int p = clamp_player(player);
  char id[32];
  std::snprintf(id, sizeof id, "player%d", p + 1);
  if (velm_ui_begin_card(id, width, false)) {
    // The "PLAYER n" heading appears only when more than one player is visible or netplay is on.
    if (launcher_model_visible_player_count(m) > 1 || m->netplay_enabled) {
      char label[32];
      std::snprintf(label, sizeof label, "%s %d", tr("PLAYER"), p + 1);
      eyebrow_tracked(label);
    }
    draw_pad_picture(m, p);
    draw_pad_mode_buttons(m, theme, p);
    ImGui::SetNextItemWidth(-1);
    if (launcher_begin_combo("##src", launcher_model_player_src_label(m, p))) {
      draw_source_selectables(m, p);
      ImGui::EndCombo();
    }
    ImGui::Dummy(ImVec2(0, 4 - ImGui::GetStyle().ItemSpacing.y));
    const float half = ImGui::GetContentRegionAvail().x * 0.5f;
    // The Configure button takes half the width minus the small gap, and the connection state
    // fills what is left on the line.
    if (ImGui::Button(tr("Configure"), ImVec2(half - theme.pad_sm, 32))) launcher_model_open_config(m, p);
    ImGui::SameLine();
    draw_connection_state(m, p, ImGui::GetContentRegionAvail().x);
  }
  velm_ui_end_card();
}

void panel_controller_draw(LauncherModel* m, const LauncherTheme& theme) {
  const int n = std::clamp(launcher_model_visible_player_count(m), 1, RECOMP_LAUNCHER_MAX_PLAYERS);
  const float avail = ImGui::GetContentRegionAvail().x;
  // Fits as many 300 px cards as the width allows, clamped to between 1 and the player count. For
  // example, avail 940 and pad_md 16 give (956 / 316) = 3 columns of (940 - 32) / 3 ≈ 302.7 px
  // each.
  const int columns = std::clamp(static_cast<int>((avail + theme.pad_md) / (300.0f + theme.pad_md)), 1, n);
  float card_w = (avail - static_cast<float>(columns - 1) * theme.pad_md) / static_cast<float>(columns);
  // A result below 1 px, when the area is very narrow, falls back to one card the full width.
  if (card_w < 1.0f) card_w = avail;
  for (int i = 0; i < n; ++i) {
    // Cards after the first in a row go on the same line, and each new row gets a pad_md gap, less
    // the spacing ImGui adds anyway.
    if (i % columns != 0) ImGui::SameLine(0, theme.pad_md);
    else if (i > 0) ImGui::Dummy(ImVec2(0, theme.pad_md - ImGui::GetStyle().ItemSpacing.y));
    char id[16];
    std::snprintf(id, sizeof id, "pc%d", i);
    begin_nav_child(id, ImVec2(card_w, 0), ImGuiChildFlags_AutoResizeY, ImGuiWindowFlags_NoBackground);
    draw_player_panel(m, theme, i, 0);
    ImGui::EndChild();
  }
  draw_town_card(theme);
}

// ---- controller page ------------------------------------------------------------------------

namespace {

// Wide enough for every row the source combo lists.
float source_combo_width(const LauncherModel* m, int p) {
  // Every text the source list can show is measured, including both "(disconnected)" rows and each
  // connected pad's name, so the combo is sized for its longest entry.
  const std::string assigned = std::string(launcher_model_player_src_label(m, p)) + " " + tr("(disconnected)");
  const std::string remembered = std::string(m->settings.pad_name[p]) + " " + tr("(disconnected)");
  std::vector<const char*> labels = {tr("Keyboard + Mouse"), tr("(no gamepad connected)"), assigned.c_str(),
                                     remembered.c_str()};
  for (int i = 0; i < g_pad_count; ++i) labels.push_back(g_pads[i].name);
  return combo_width(200.0f, labels.data(), static_cast<int>(labels.size()));
}

void draw_source_card(LauncherModel* m, int p) {
  if (!velm_ui_begin_card("cfg_src", 0, false)) {
    velm_ui_end_card();
    return;
  }
  char title[64];
  if (launcher_model_visible_player_count(m) > 1) std::snprintf(title, sizeof title, "%s %d", tr("CONTROLLER - PLAYER"), p + 1);
  else std::snprintf(title, sizeof title, "%s", tr("CONTROLLER"));
  eyebrow_tracked(title);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(tr("Input source"));
  ImGui::SameLine(120);
  ImGui::SetNextItemWidth(source_combo_width(m, p));
  if (launcher_begin_combo("##csrc", launcher_model_player_src_label(m, p))) {
    draw_source_selectables(m, p);
    ImGui::EndCombo();
  }
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(tr("Deadzone"));
  ImGui::SameLine(120);
  ImGui::SetNextItemWidth(240);
  int dz = m->settings.deadzone[p];
  // The slider runs from 0 to 50 unless the stored deadzone is already above 50, when it runs to
  // 100. For example, 60 is shown on 0 to 100 and 30 on 0 to 50. The model is changed only when
  // the value actually changes.
  const int top = dz > 50 ? 100 : 50;
  if (ImGui::SliderInt("##dz", &dz, 0, top, "%d%%", ImGuiSliderFlags_AlwaysClamp) && dz != m->settings.deadzone[p])
    launcher_model_set_deadzone(m, p, dz);
  velm_ui_end_card();
}

// The text of one binding cell.
std::string binding_text(const LauncherModel* m, int p, int b, bool pad) {
  // While record_bindings is set, the text is derived from the stored codes; otherwise the model's
  // prepared text for slot 0 is used, with empty text shown as "(unbound)".
  if (m->record_bindings) {
    if (pad) {
      char text[96];
      settings_pad_label(m->settings.pad_binds[p][b], text, sizeof text);
      return text;
    }
    return launcher_binds_key_text(m->settings.key_binds[p][b]);
  }
  const char* text = pad ? m->pad_text[p][b] : m->key_text[p][b][0];
  return text[0] != '\0' ? text : kUnbound;
}

void begin_button_capture(LauncherModel* m, int b, bool pad) {
  if (pad) launcher_model_begin_pad_capture(m, b);
  else launcher_model_begin_capture(m, b);
}

bool capturing_button(const LauncherModel* m, int b, int slot) {
  // Captures for the shortcut table (assist_capture) are excluded, so a grid cell shows "press
  // a..." only for its own button and slot.
  return m->capturing && !m->assist_capture && m->capture_index == b && m->capture_slot == slot;
}

// The texts of every cell of the grid: [button][slot], slot 1 only for
// two-slot keyboards.
struct GridTexts {
  std::vector<std::string> cells[2];
  const SystemProfile* prof = nullptr;

  // The label of another control showing the same input as (b, slot), or
  // nullptr. The file format allows it; the page only points it out.
  const char* clash(int b, int slot) const {
    // Compares the cell with every cell of both slots belonging to other buttons, skipping its own
    // button index, so a key in both of one button's slots is not reported. The first match, in
    // button order, names the other control.
    const std::string& text = cells[slot][b];
    if (text.empty() || text == kUnbound) return nullptr;
    for (int s = 0; s < 2; ++s)
      for (size_t o = 0; o < cells[s].size(); ++o)
        if (static_cast<int>(o) != b && cells[s][o] == text)
          return tr(prof->pad_buttons[o].label);
    return nullptr;
  }
};

// One binding button; returns true when pressed. A binding that another
// control shares is drawn in the warning colour and names it on hover.
bool binding_button(const LauncherModel* m, int b, int slot, bool pad, const std::string& text, float width,
                    const char* shared_with) {
  char id[32];
  std::snprintf(id, sizeof id, "##bind%d_%d", b, slot);
  const bool listening = capturing_button(m, b, slot);
  if (listening) ImGui::PushStyleColor(ImGuiCol_Button, theme_color(g_th->accent));
  const bool pressed = ImGui::Button(id, ImVec2(width, 0));
  // A cell that is listening shows its prompt instead of a warning, even when its old binding is
  // shared.
  const bool warn = shared_with != nullptr && !listening;
  if (warn) ImGui::PushStyleColor(ImGuiCol_Text, theme_color(g_th->warn));
  button_text(listening ? (pad ? tr("[ press a button... ]") : tr("[ press a key... ]")) : text.c_str());
  if (warn) ImGui::PopStyleColor();
  if (warn && ImGui::IsItemHovered()) ImGui::SetTooltip("%s %s", tr("Also bound to"), shared_with);
  if (listening) ImGui::PopStyleColor();
  return pressed;
}

GridTexts grid_texts(const LauncherModel* m, int p, int count, bool two_slots, bool pad) {
  GridTexts t;
  t.prof = m->profile;
  for (int b = 0; b < count; ++b) {
    t.cells[0].push_back(binding_text(m, p, b, pad));
    const char* alt = m->key_text[p][b][1];
    // Slot 1 holds the alternate key text only for two-slot keyboards; otherwise it stays empty,
    // and clash ignores empty cells.
    t.cells[1].push_back(two_slots && !pad ? (alt[0] ? alt : kUnbound) : "");
  }
  return t;
}

// The status line under the grid names the first input that two controls share.
void draw_clash_line(const GridTexts& t, int count) {
  // Stops at the first clash found in button order, so only one status line is shown even when
  // several inputs are shared.
  for (int b = 0; b < count; ++b)
    for (int slot = 0; slot < 2; ++slot) {
      const char* other = t.clash(b, slot);
      if (other == nullptr) continue;
      char text[256];
      std::snprintf(text, sizeof text, tr("%s is bound to both %s and %s."), t.cells[slot][b].c_str(),
                    tr(t.prof->pad_buttons[b].label), other);
      coloured(g_th->warn, text);
      return;
    }
}

void draw_binding_grid(LauncherModel* m, int p, int count) {
  const SystemProfile* prof = m->profile;
  const bool two_slots = prof != nullptr && prof->key_slots >= 2;
  const bool pad = is_gamepad_source(m, p);
  float w = 70.0f;
  // The label column is as wide as the widest button label, and never below 70 px.
  for (int b = 0; b < count; ++b) w = std::max(w, ImGui::CalcTextSize(prof->pad_buttons[b].label).x);
  const float button_w = two_slots && !pad ? 118.0f : 160.0f;
  const float cell = two_slots && !pad ? w + 118 + 6 + 118 + 16 : w + 160 + 16;
  // For example, w = 70 gives single-slot cells of 70 + 160 + 16 = 246 px, so 800 px holds 3
  // columns. Two-slot cells are 70 + 118 + 6 + 118 + 16 = 328 px, which gives 2 columns. The count
  // is kept between 1 and 4.
  const int columns = std::clamp(static_cast<int>(ImGui::GetContentRegionAvail().x / cell), 1, 4);
  const GridTexts texts = grid_texts(m, p, count, two_slots, pad);
  if (!ImGui::BeginTable("bind_grid", columns, ImGuiTableFlags_SizingFixedFit)) return;
  for (int b = 0; b < count; ++b) {
    ImGui::TableNextColumn();
    ImGui::PushID(b);
    const float cell_x = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    muted(tr(prof->pad_buttons[b].label));
    ImGui::SameLine();
    ImGui::SetCursorPosX(cell_x + w + 8);
    if (binding_button(m, b, 0, pad, texts.cells[0][b], button_w, texts.clash(b, 0))) {
      // A click on a cell ends any Auto Map run first, so the run does not move on to arm another
      // button after this manual capture.
      launcher_auto_map_stop();
      begin_button_capture(m, b, pad);
    }
    if (two_slots && !pad) {
      ImGui::SameLine(0, 6);
      if (binding_button(m, b, 1, false, texts.cells[1][b], button_w, texts.clash(b, 1))) {
        launcher_auto_map_stop();
        launcher_model_begin_capture_slot(m, b, 1);
      }
    }
    ImGui::PopID();
  }
  ImGui::EndTable();
  draw_clash_line(texts, count);
}

void reset_bindings(LauncherModel* m, int p) {
  // The recorded path takes the player index from 0, and launcher_binds_reset_player takes it from
  // 1.
  if (m->record_bindings) launcher_model_reset_player_bindings(m, p);
  else launcher_binds_reset_player(m, p + 1);
}

// Each frame without a capture arms the next button; a pad must be let go first.
void step_auto_map(LauncherModel* m, int p, int count) {
  // A run started for another player, such as one left behind when the config tab changed, is
  // ended instead of carried over to this player.
  if (s_auto_player != p) {
    launcher_auto_map_stop();
    return;
  }
  // Does nothing while a capture is still listening, so each button is armed only after the
  // previous one has finished.
  if (m->capturing || m->hotkey_capture) return;
  if (s_auto_next >= count) {
    launcher_auto_map_stop();
    return;
  }
  const bool pad = is_gamepad_source(m, p);
  // With a gamepad, the next capture waits until the pad is at rest, so the button still held from
  // the last capture is not taken for the next one. The redraw request keeps this checked each
  // frame without input.
  s_auto_waits = pad && !launcher_input_gamepad_at_rest(static_cast<uint32_t>(m->pad_instance[p]));
  if (s_auto_waits) {
    launcher_request_redraw();
    return;
  }
  begin_button_capture(m, s_auto_next, pad);
  // After arming, s_auto_next points one past the button being captured, which is why the progress
  // line uses s_auto_next - 1.
  ++s_auto_next;
}

void draw_binding_actions(LauncherModel* m, const LauncherTheme& theme, int p, int count) {
  const bool running = s_auto_player == p;
  if (running) {
    if (ImGui::Button(tr("Cancel Auto Map"))) {
      launcher_auto_map_stop();
      launcher_model_cancel_capture(m);
    }
  } else if (ImGui::Button(tr("Auto Map All"))) {
    // Starting a run only sets its state, after cancelling any open capture; step_auto_map arms
    // button 0 on the next frame.
    launcher_model_cancel_capture(m);
    s_auto_player = p;
    s_auto_next = 0;
  }
  ImGui::SameLine();
  if (ImGui::Button(tr("Reset to Defaults"))) {
    launcher_auto_map_stop();
    launcher_model_cancel_capture(m);
    reset_bindings(m, p);
  }
  // Below the grid, where the run's progress line goes: the grid never moves.
  if (s_auto_player == p && s_auto_waits) coloured(theme.warn, tr("Auto Map - release the controller to continue"));
  if (s_auto_player == p && m->capturing && s_auto_next > 0) {
    char text[160];
    const int b = s_auto_next - 1;
    // For example, while the third button is captured, s_auto_next is 3, and with 12 buttons the
    // line reads "Auto Map 3/12 - press" followed by that button's label.
    std::snprintf(text, sizeof text, tr("Auto Map %d/%d - press %s%s"), s_auto_next, count,
                  tr(m->profile->pad_buttons[b].label), is_gamepad_source(m, p) ? tr(" on the controller") : "");
    coloured(theme.accent, text);
  }
  if (m->capturing && !m->assist_capture) coloured(theme.warn, tr("Listening... (Esc cancels, Backspace unbinds)"));
  // Why a change did not stick, or which file could not be read.
  if (m->status_message[0] != '\0') {
    ImGui::PushStyleColor(ImGuiCol_Text, theme_color(theme.warn));
    ImGui::TextWrapped("%s", m->status_message);
    ImGui::PopStyleColor();
  }
}

void draw_bindings_card(LauncherModel* m, const LauncherTheme& theme, int p) {
  if (m->profile == nullptr || m->profile->pad_buttons == nullptr) return;
  // Binds only as many buttons as are active for this player, and never more than the profile
  // lists.
  const int count = std::min(launcher_model_active_button_count(m, p), m->profile->button_count);
  // Runs before the card is begun, so the run advances even on frames when the card is not drawn.
  if (s_auto_player >= 0) step_auto_map(m, p, count);
  if (!velm_ui_begin_card("cfg_binds", 0, false)) {
    velm_ui_end_card();
    return;
  }
  const bool keyboard_tables = m->profile->key_slots >= 2 && !is_gamepad_source(m, p);
  const char* base = keyboard_tables ? tr("KEYBOARD BINDINGS") : tr("INPUT BINDINGS");
  char title[64];
  if (launcher_model_visible_player_count(m) > 1) std::snprintf(title, sizeof title, "%s - %s %d", base, tr("PLAYER"), p + 1);
  else std::snprintf(title, sizeof title, "%s", base);
  eyebrow_tracked(title);
  draw_binding_grid(m, p, count);
  draw_binding_actions(m, theme, p, count);
  velm_ui_end_card();
}

// Host shortcuts: key and pad captures into the settings record.
void draw_shortcut_table(LauncherModel* m, const LauncherTheme& theme, const char* table_id, float action_w,
                         float key_w, float pad_w) {
  // Pad shortcuts belong to player 1: the controller column appears only while player 1's source
  // is a gamepad that is plugged in.
  const bool pad_source = is_gamepad_source(m, 0);
  const bool pad_column = pad_source && pad_connected(static_cast<uint32_t>(m->pad_instance[0]));
  if (ImGui::BeginTable(table_id, pad_column ? 3 : 2, ImGuiTableFlags_SizingFixedFit)) {
    ImGui::TableSetupColumn(tr("Action"), ImGuiTableColumnFlags_WidthFixed, action_w);
    ImGui::TableSetupColumn(tr("Keyboard"), ImGuiTableColumnFlags_WidthFixed, key_w);
    if (pad_column) ImGui::TableSetupColumn(tr("Controller"), ImGuiTableColumnFlags_WidthFixed, pad_w);
    ImGui::TableHeadersRow();
    for (int i = 0; i < m->host_shortcut_count; ++i) {
      ImGui::PushID(i);
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      const char* label = m->host_shortcut_labels[i];
      ImGui::TextUnformatted(label != nullptr ? label : "");
      ImGui::TableNextColumn();
      // A key cell listens only for an assist capture of this row without capture_pad. Clicking
      // passes 0 for a key capture, and the pad cell passes 1.
      const bool key_listen = m->capturing && m->assist_capture && m->capture_index == i && !m->capture_pad;
      std::string key = key_listen ? tr("[ key... ]") : launcher_binds_key_text(m->settings.shortcut_keys[i]);
      ImGui::PushID("k");
      if (text_selectable("##key", key.c_str(), key_listen)) launcher_model_begin_assist_capture(m, i, 0);
      ImGui::PopID();
      if (pad_column) {
        ImGui::TableNextColumn();
        const bool pad_listen = m->capturing && m->assist_capture && m->capture_index == i && m->capture_pad;
        char text[96];
        settings_pad_label(m->settings.shortcut_pads[i], text, sizeof text);
        ImGui::PushID("p");
        if (text_selectable("##pad", pad_listen ? tr("[ button... ]") : text, pad_listen))
          launcher_model_begin_assist_capture(m, i, 1);
        ImGui::PopID();
      }
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  if (!pad_column) {
    muted(pad_source ? tr("Controller shortcuts hidden: Player 1's gamepad is not connected.")
                     : tr("Controller shortcuts hidden: set Player 1's input source to a gamepad."));
  }
  (void)theme;
}

void draw_shortcuts_card(LauncherModel* m, const LauncherTheme& theme) {
  // Without any shortcuts or their labels, the card and its spacing are left out altogether.
  if (m->host_shortcut_count <= 0 || m->host_shortcut_labels == nullptr) return;
  ImGui::Dummy(ImVec2(0, theme.pad_md));
  if (velm_ui_begin_card("cfg_assist_binds", 0, false)) {
    const bool assist = m->offer_assist_tools;
    eyebrow_tracked(assist ? tr("ASSIST SHORTCUTS") : tr("HOST SHORTCUTS"));
    muted(assist ? tr("(global; requires Assist Tools)") : tr("(keyboard and controller)"));
    draw_shortcut_table(m, theme, "controller_assist_binds", 180, 180, 180);
  }
  velm_ui_end_card();
}

// The NES light gun: aimed with the mouse or not, a crosshair shown or not. The
// runtime reads both switches from the keybinds file, which they are saved to.
void draw_zapper_card(LauncherModel* m, const LauncherTheme& theme) {
  // Shown only for the "nes" profile. Each toggle also calls launcher_binds_set_zapper, so the
  // change is passed to the keybinds file.
  if (m->profile == nullptr || std::strcmp(m->profile->id, "nes") != 0) return;
  ImGui::Dummy(ImVec2(0, theme.pad_md));
  if (velm_ui_begin_card("cfg_zapper", 0, false)) {
    eyebrow_tracked(tr("ZAPPER (LIGHT GUN)"));
    bool mouse = m->settings.zapper_mouse != 0;
    if (ImGui::Checkbox(tr("Aim with the mouse##zapper_mouse"), &mouse)) {
      launcher_model_toggle_zapper_mouse(m);
      launcher_binds_set_zapper(m);
    }
    bool crosshair = m->settings.zapper_crosshair != 0;
    if (ImGui::Checkbox(tr("Show a crosshair##zapper_crosshair"), &crosshair)) {
      launcher_model_toggle_zapper_crosshair(m);
      launcher_binds_set_zapper(m);
    }
  }
  velm_ui_end_card();
}

}  // namespace

void draw_controller_config_view(LauncherModel* m, const LauncherTheme& theme) {
  // config_tab is clamped, so an out-of-range tab still shows a valid player's page.
  const int p = clamp_player(m->config_tab);
  draw_source_card(m, p);
  ImGui::Dummy(ImVec2(0, theme.pad_md));
  draw_bindings_card(m, theme, p);
  draw_zapper_card(m, theme);
  draw_shortcuts_card(m, theme);
}

void panel_controller_config_draw(LauncherModel* m, const LauncherTheme& theme) { draw_controller_config_view(m, theme); }

// ---- assist tools, input and hotkeys ----------------------------------------------------------------

void draw_assist_tools(LauncherModel* m, const LauncherTheme& theme) {
  if (velm_ui_begin_card("assist_tools_page", 0, false)) {
    eyebrow_tracked(tr("ASSIST TOOLS / CHEATS"));
    bool on = m->settings.assist_enabled != 0;
    if (ImGui::Checkbox(tr("Enable Assist Tools / Cheats"), &on)) m->settings.assist_enabled = on ? 1 : 0;
    ImGui::Dummy(ImVec2(0, 6 - ImGui::GetStyle().ItemSpacing.y));
    const char* note = m->assist_tools_note != nullptr && m->assist_tools_note[0] != '\0'
                           ? m->assist_tools_note
                           : tr("This optional host mode enables game-specific convenience features. The game window "
                                "should disclose when it is active.");
    ImGui::PushStyleColor(ImGuiCol_Text, theme_color(theme.text_muted));
    ImGui::TextWrapped("%s", note);
    ImGui::PopStyleColor();
    // The speed slider appears only when there is a config with min below max. The lower bound is
    // raised to at least 1; for example, 0 to 8 becomes 1 to 8.
    const int lo = m->config != nullptr ? m->config->assist_speed_min : 0;
    const int hi = m->config != nullptr ? m->config->assist_speed_max : 0;
    if (lo < hi) {
      eyebrow_tracked(tr("FAST-FORWARD SPEED"));
      ImGui::TextUnformatted(tr("Target emulation speed while Fast-forward is held or latched."));
      ImGui::SetNextItemWidth(360);
      int speed = m->assist_speed;
      // The value is written straight into the model's assist_speed, and AlwaysClamp keeps typed
      // values within the range.
      if (ImGui::SliderInt("##ffspeed", &speed, std::max(lo, 1), hi, "%dx", ImGuiSliderFlags_AlwaysClamp))
        m->assist_speed = speed;
    }
    if (m->host_shortcut_count > 0 && m->host_shortcut_labels != nullptr) {
      draw_shortcut_table(m, theme, "assist_binds", 150, 180, 180);
      // The button label follows offer_assist_tools; both labels reset through the same model
      // call.
      if (ImGui::Button(m->offer_assist_tools ? tr("Reset Assist Controls") : tr("Reset Host Shortcuts")))
        launcher_model_reset_assist_bindings(m);
    }
  }
  velm_ui_end_card();
}

void panel_input_draw(LauncherModel* m, const LauncherTheme& theme) {
  if (velm_ui_begin_card("input", 0, false)) {
    eyebrow_tracked(tr("INPUT"));
    // The analog option is nested, so it is offered only when the multitap itself is available.
    if (launcher_model_multitap_available(m)) {
      bool on = m->multitap_enabled;
      if (ImGui::Checkbox(tr("Multitap"), &on)) launcher_model_toggle_multitap(m);
      if (launcher_model_multitap_analog_available(m)) {
        bool analog = launcher_model_multitap_analog_enabled(m) != 0;
        if (ImGui::Checkbox(tr("Analog pads on the multitap"), &analog)) launcher_model_toggle_multitap_analog(m);
      }
    }
    if (launcher_model_virtual_stylus_available(m)) {
      bool stylus = launcher_model_virtual_stylus_enabled(m) != 0;
      if (ImGui::Checkbox(tr("Virtual stylus"), &stylus)) launcher_model_toggle_virtual_stylus(m);
    }
  }
  velm_ui_end_card();
  (void)theme;
}

void panel_hotkeys_draw(LauncherModel* m, const LauncherTheme& theme) {
  // Without a profile, the low eleven hotkeys are shown. Only bits below LAUNCHER_HOTKEY_COUNT are
  // read, and when none are set the card is not drawn.
  const uint32_t mask = m->profile != nullptr ? m->profile->hotkey_mask : 0x7ffu;
  int shown[LAUNCHER_HOTKEY_COUNT];
  int n = 0;
  for (int h = 0; h < LAUNCHER_HOTKEY_COUNT; ++h)
    if (mask & (1u << h)) shown[n++] = h;
  if (n == 0) return;
  if (velm_ui_begin_card("hotkeys", 0, false)) {
    eyebrow_tracked(tr("HOTKEYS"));
    // One column per 280 px, kept between 1 and 3.
    const int columns = std::clamp(static_cast<int>(ImGui::GetContentRegionAvail().x / 280.0f), 1, 3);
    if (ImGui::BeginTable("hotkey_table", columns)) {
      for (int i = 0; i < n; ++i) {
        const int h = shown[i];
        ImGui::TableNextColumn();
        ImGui::PushID(h);
        ImGui::AlignTextToFramePadding();
        muted(tr(launcher_hotkey_name(h)));
        ImGui::SameLine();
        const bool listening = m->hotkey_capture && m->hotkey_index == h;
        const char* text = m->hotkey_text[h][0] != '\0' ? m->hotkey_text[h] : kUnbound;
        // Moves the 130 px button to the right edge of its column, or leaves it in place when the
        // column is narrower than the button.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - 130.0f));
        if (ImGui::Button("##hk", ImVec2(130, 0))) launcher_model_begin_hk_capture(m, h);
        button_text(listening ? tr("[ press... ]") : text);
        ImGui::PopID();
      }
      ImGui::EndTable();
    }
  }
  velm_ui_end_card();
  (void)theme;
}
