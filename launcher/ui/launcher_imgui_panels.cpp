// The panel registry, the dashboard and its game panel, and the pages that
// are composed from the profile's panel lists.
#include "launcher/ui/launcher_imgui_panels.h"

#include "launcher/ui/launcher_files.h"
#include "launcher/ui/launcher_imgui_content.h"
#include "launcher/ui/launcher_imgui_game_rows.h"
#include "launcher/ui/launcher_imgui_controller.h"
#include "launcher/ui/launcher_imgui_settings.h"
#include "launcher/ui/launcher_i18n.h"
#include "launcher/ui/launcher_imgui.h"
#include "launcher/ui/launcher_imgui_internal.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/model/launcher_model.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* tr(const char* text) { return launcher_i18n_text(text); }

// Set by draw_dashboard before it draws the game panel through the registry, whose draw functions
// take no fill flag: true in the wide two-column layout, false when panels are stacked.
bool g_game_fill_h = false;

// Availability tests for the registry: a panel with a test is offered only when it passes.
bool avail_identity(const LauncherModel* m) { return m->config && m->offer_identity; }
bool avail_save(const LauncherModel* m) { return m->profile && m->profile->save_kind == 2; }
bool avail_tpak(const LauncherModel* m) { return launcher_model_pak_ports(m) > 0; }
bool avail_input(const LauncherModel* m) {
  return launcher_model_multitap_available(m) || launcher_model_virtual_stylus_available(m);
}
bool avail_system(const LauncherModel* m) { return m->requires_bios; }

void panel_game_draw(LauncherModel* m, const LauncherTheme& theme) { draw_game_panel(m, theme, g_game_fill_h); }

// Panels whose draw function is null belong to features this program does
// not offer yet; they are skipped like unavailable ones.
const LauncherPanel kPanelRegistry[] = {
    {"game", 0, 0, nullptr, panel_game_draw},
    {"controller", 0, 1, nullptr, panel_controller_draw},
    {"identity", 0, 1, avail_identity, nullptr},
    {"save", 0, 2, avail_save, panel_save_draw},
    {"tpak", 0, 1, avail_tpak, panel_tpak_draw},
    {"video", 1, 0, nullptr, panel_video_draw},
    {"audio", 1, 1, nullptr, panel_audio_draw},
    {"input", 1, 1, avail_input, panel_input_draw},
    {"system", 1, 1, avail_system, panel_system_draw},
    {"solar", 1, 1, avail_solar, panel_solar_draw},
    {"hotkeys", 1, 2, nullptr, panel_hotkeys_draw},
    {"controller_config", 2, 2, nullptr, panel_controller_config_draw},
    {nullptr, 0, 0, nullptr, nullptr},
};

// A panel that is listed and available but has no draw function counts as absent, so callers leave
// no gap for it.
const LauncherPanel* drawable(const char* const* list, const char* id, const LauncherModel* m) {
  const LauncherPanel* row = find_composed(list, id, m);
  return row && row->draw ? row : nullptr;
}

// Falls back to "ROM" when the model gives no media noun or an empty one.
std::string kind_word(const LauncherModel* m) { return m->media_noun && *m->media_noun ? m->media_noun : "ROM"; }

// ---- game panel ----------------------------------------------------------------

void draw_placeholder_cart(ImVec2 origin, float frame_w, float art_h, const LauncherTheme& theme) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(origin, ImVec2(origin.x + frame_w, origin.y + art_h), ImGui::GetColorU32(theme_color(theme.panel_alt)), 6);
  dl->AddRect(origin, ImVec2(origin.x + frame_w, origin.y + art_h), ImGui::GetColorU32(theme_color(theme.border)), 6);
  float I = 0.52f * frame_w, J = 1.04f * I;
  ImVec2 body(origin.x + (frame_w - I) * 0.5f, origin.y + (art_h - J) * 0.5f);
  dl->AddRectFilled(body, ImVec2(body.x + I, body.y + J), ImGui::GetColorU32(theme_color(theme.accent_deep)), 0.1f * I);
  // Three tabs stand above the body's top edge, starting at 20%, 44% and 68% of its width, each
  // 12% wide.
  for (float at : {0.2f, 0.44f, 0.68f}) {
    dl->AddRectFilled(ImVec2(body.x + at * I, body.y - 0.05f * J), ImVec2(body.x + at * I + 0.12f * I, body.y + 0.1f * J),
                      ImGui::GetColorU32(theme_color(theme.accent)), 0.03f * I);
  }
  // The inset label area is 16% in from the sides and bottom and 30% down from the top.
  dl->AddRectFilled(ImVec2(body.x + 0.16f * I, body.y + 0.3f * J), ImVec2(body.x + I - 0.16f * I, body.y + J - 0.16f * J),
                    ImGui::GetColorU32(theme_color(theme.panel)), 0.04f * I);
}

void draw_art(float u, float art_h, const LauncherTheme& theme) {
  ImVec2 cursor = ImGui::GetCursorScreenPos();
  ImVec2 size;
  // The art fits inside u by art_h keeping its shape: a 512x512 image with art_h 300 and u 250
  // first scales to 300, which is wider than u, so the scale becomes 250/512 and the art is
  // 250x250.
  if (g_boxart.id && g_boxart.w > 0 && g_boxart.h > 0) {
    float s = art_h / static_cast<float>(g_boxart.h);
    if (static_cast<float>(g_boxart.w) * s > u) s = u / static_cast<float>(g_boxart.w);
    size = ImVec2(static_cast<float>(g_boxart.w) * s, static_cast<float>(g_boxart.h) * s);
    ImVec2 at(cursor.x + (u - size.x) * 0.5f, cursor.y);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddImageRounded(ImTextureRef(static_cast<ImTextureID>(g_boxart.id)), at, ImVec2(at.x + size.x, at.y + size.y),
                        ImVec2(0, 0), ImVec2(1, 1), IM_COL32_WHITE, 4);
    dl->AddRect(at, ImVec2(at.x + size.x, at.y + size.y), ImGui::GetColorU32(theme_color(theme.border)), 4);
  } else {
    // The placeholder is 72% of the art height wide, but never wider than the column.
    float frame_w = std::min(u, 0.72f * art_h);
    size = ImVec2(frame_w, art_h);
    draw_placeholder_cart(ImVec2(cursor.x + (u - frame_w) * 0.5f, cursor.y), frame_w, art_h, theme);
  }
  // The art is drawn through the draw list, so this reserves its space and moves the cursor below
  // it.
  ImGui::Dummy(ImVec2(u, size.y));
  ImGui::Dummy(ImVec2(0, 10));
}

void draw_status_line(const LauncherModel* m, float u, const LauncherTheme& theme) {
  char text[96];
  bool ok;
  std::string kind = kind_word(m);
  // A loaded, verified ROM reads good; a loaded one not recognised reads warn; with none loaded
  // the message names the media kind.
  if (m->has_rom && launcher_model_rom_verified(m)) {
    std::snprintf(text, sizeof text, tr("%s verified"), kind.c_str());
    ok = true;
  } else if (m->has_rom) {
    std::snprintf(text, sizeof text, tr("%s not recognized"), kind.c_str());
    ok = false;
  } else {
    std::snprintf(text, sizeof text, tr("No %s loaded"), kind.c_str());
    ok = launcher_model_rom_verified(m);
  }
  float line = ImGui::GetTextLineHeight();
  // The mark is one line height wide, with a 6-pixel gap before the text; the whole group is
  // centred in u, or starts at the left edge when wider.
  float group = line + 6 + ImGui::CalcTextSize(text).x;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (u - group) * 0.5f));
  state_mark(ok, theme);
  ImGui::SameLine(0, 6);
  ImGui::PushStyleColor(ImGuiCol_Text, theme_color(ok && m->has_rom ? theme.good : theme.warn));
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
}

// Centred in `u`; a line too long for it (a game's own banner text) ends in "…".
void centred_text(const char* text, float u) {
  const std::string shown = elide_right(text, u);
  float w = ImGui::CalcTextSize(shown.c_str()).x;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (u - w) * 0.5f));
  ImGui::TextUnformatted(shown.c_str());
}

void draw_identity_block(const LauncherModel* m, float u, const LauncherTheme& theme) {
  // When VELM_LAUNCHER_GAME_TITLE is set and not empty, it and the optional detail variable
  // replace the File table.
  const char* title = std::getenv("VELM_LAUNCHER_GAME_TITLE");
  if (title && *title) {
    centred_text(title, u);
    const char* detail = std::getenv("VELM_LAUNCHER_GAME_DETAIL");
    if (detail && *detail) {
      ImGui::PushStyleColor(ImGuiCol_Text, theme_color(theme.text_muted));
      centred_text(detail, u);
      ImGui::PopStyleColor();
    }
    return;
  }
  if (ImGui::BeginTable("meta", 2)) {
    ImGui::TableSetupColumn("k", ImGuiTableColumnFlags_WidthFixed, 76);
    ImGui::TableSetupColumn("v", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextColored(theme_color(theme.text_muted), "%s", tr("File"));
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(m->has_rom ? m->rom_display_name : "(none)");
    ImGui::EndTable();
  }
}

}  // namespace

// ---- registry --------------------------------------------------------------------

const LauncherPanel* launcher_panels_all() { return kPanelRegistry; }

// Walks the registry to its null-id end row; a null id or an unknown one gives null.
const LauncherPanel* launcher_panel_find(const char* id) {
  if (!id) return nullptr;
  for (const LauncherPanel* row = kPanelRegistry; row->id; ++row) {
    if (std::strcmp(row->id, id) == 0) return row;
  }
  return nullptr;
}

bool launcher_panel_available(const LauncherPanel* row, const LauncherModel* model) {
  if (!row) return false;
  // A row with no test is always available.
  return !row->available || row->available(model);
}

// A panel counts only if the profile's null-terminated list names it, and its registry row must
// then exist and be available.
const LauncherPanel* find_composed(const char* const* list, const char* id, const LauncherModel* model) {
  if (!list || !id) return nullptr;
  for (const char* const* name = list; *name; ++name) {
    if (std::strcmp(*name, id) == 0) {
      const LauncherPanel* row = launcher_panel_find(id);
      return launcher_panel_available(row, model) ? row : nullptr;
    }
  }
  return nullptr;
}

// ---- dashboard ---------------------------------------------------------------------

void draw_dashboard(LauncherModel* m, const LauncherTheme& theme, float width) {
  // With no profile the list is null and every panel is absent.
  const char* const* list = m->profile ? m->profile->dashboard_panels : nullptr;
  const LauncherPanel* game = drawable(list, "game", m);
  const LauncherPanel* side[] = {drawable(list, "controller", m), drawable(list, "tpak", m),
                                 drawable(list, "identity", m)};
  const LauncherPanel* save = drawable(list, "save", m);
  // Below 820 pixels the panels stack in one column in the fixed order game, controller, tpak,
  // identity, save, whatever order the profile lists them in.
  if (width < 820.0f) {
    g_game_fill_h = false;
    for (const LauncherPanel* p : {game, side[0], side[1], side[2], save}) {
      if (p) p->draw(m, theme);
    }
    return;
  }
  // The left column is 400 wide when any side panel exists; otherwise it takes the whole width and
  // the right column is never opened.
  bool has_side = side[0] || side[1] || side[2] || save;
  begin_nav_child("dash_l", ImVec2(has_side ? 400.0f : 0.0f, 0), ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground);
  g_game_fill_h = true;
  if (game) game->draw(m, theme);
  ImGui::EndChild();
  if (!has_side) return;
  ImGui::SameLine(0, theme.pad_md);
  begin_nav_child("dash_r", ImVec2(0, 0), ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground);
  bool first = true;
  for (const LauncherPanel* p : {side[0], side[1], side[2], save}) {
    if (!p) continue;
    if (!first) ImGui::Dummy(ImVec2(0, theme.pad_md));
    p->draw(m, theme);
    first = false;
  }
  ImGui::EndChild();
}

void draw_game_panel(LauncherModel* m, const LauncherTheme& theme, bool fill) {
  // Measured before the card opens, so the art budget uses the full height left to the card.
  float avail_h = ImGui::GetContentRegionAvail().y;
  if (velm_ui_begin_card("game", 0, fill)) {
    float u = ImGui::GetContentRegionAvail().x;
    bool no_desktop = !launcher_native_dialog_available();
    bool fallback = no_desktop || g_native_picker_failed;
    // The art gets what the rows under it and the card's own padding leave,
    // the built-in browser's note and button included, so the card does not
    // scroll in the default window.
    const ImGuiStyle& style = ImGui::GetStyle();
    // The fallback's share is the note's line and the 28-pixel built-in button, with one item
    // spacing.
    float budget = game_rows_height(m) + 2.0f * style.WindowPadding.y +
                   (fallback ? ImGui::GetTextLineHeightWithSpacing() + 28.0f + style.ItemSpacing.y : 0.0f);
    // With 700 available and a 300 budget the art would be 400, clamped to 368; it never shrinks
    // below 248, even if the card must then scroll.
    float art_h = std::clamp(avail_h - budget, 248.0f, 368.0f);
    draw_art(u, art_h, theme);
    // A disc verdict takes the place of the plain status line.
    const bool verdict = game_shows_disc_verdict(m);
    if (verdict) draw_disc_verdict(m, u, theme);
    else draw_status_line(m, u, theme);
    ImGui::Dummy(ImVec2(0, 10));
    draw_identity_block(m, u, theme);
    draw_disc_selector(m, u, theme);
    ImGui::Dummy(ImVec2(0, 12));
    char label[96];
    game_browse_label(m, label, sizeof label);
    if (ImGui::Button(label, ImVec2(u, 34))) game_browse(m, false);
    // The built-in browser is offered when the desktop picker is missing or has failed; its button
    // reuses the normal label with " (built-in)" added.
    if (fallback) {
      ImGui::TextColored(theme_color(theme.text_muted), "%s",
                         no_desktop ? tr("No desktop file picker (zenity/kdialog) found.")
                                    : tr("The desktop file picker could not run."));
      char builtin[128];
      std::snprintf(builtin, sizeof builtin, "%s%s", label, tr(" (built-in)"));
      if (ImGui::Button(builtin, ImVec2(u, 28))) game_browse(m, true);
    }
    if (m->status_message[0]) {
      ImGui::PushStyleColor(ImGuiCol_Text, theme_color(theme.warn));
      ImGui::TextWrapped("%s", m->status_message);
      ImGui::PopStyleColor();
    }
    // Results of the content operations: a refused disc or BIOS, a finished job.
    if (m->status_text[0]) {
      ImGui::PushStyleColor(ImGuiCol_Text, theme_color(theme.warn));
      ImGui::TextWrapped("%s", m->status_text);
      ImGui::PopStyleColor();
    }
    draw_bios_note(m, theme);
    draw_msu1_offer(m, u, theme);
    draw_password_row(m, u, theme);
    draw_content_message(m, theme);
  }
  velm_ui_end_card();
}

// ---- composed pages ------------------------------------------------------------------

namespace {

// Unlike the dashboard, panels here follow the profile's list order, with a gap only between
// panels actually drawn.
void draw_listed(LauncherModel* m, const LauncherTheme& theme, const char* const* list) {
  if (!list) return;
  bool first = true;
  for (const char* const* name = list; *name; ++name) {
    const LauncherPanel* p = drawable(list, *name, m);
    if (!p) continue;
    if (!first) ImGui::Dummy(ImVec2(0, theme.pad_md));
    p->draw(m, theme);
    first = false;
  }
}

}  // namespace

void draw_controller_page(LauncherModel* m, const LauncherTheme& theme) {
  draw_listed(m, theme, m->profile ? m->profile->controller_panels : nullptr);
}

void draw_assist_tools_page(LauncherModel* m, const LauncherTheme& theme) { draw_assist_tools(m, theme); }

// ---- shell calls ---------------------------------------------------------------------

const char* velm_ui_rom() { return g_velm_model && g_velm_model->has_rom ? g_velm_model->rom_path : ""; }

// True only with a model set by launcher_shown_page, a loaded ROM and a verified one.
bool velm_ui_rom_ok() { return g_velm_model && g_velm_model->has_rom && launcher_model_rom_verified(g_velm_model); }

void velm_ui_set_rom(const char* path) {
  // Does nothing until a model has been set.
  if (g_velm_model) launcher_model_set_rom(g_velm_model, path);
}

// The previous textures are freed first, then both g_boxart and g_brand are loaded from `path`.
void velm_ui_set_boxart(const char* path) {
  launcher_texture_free(&g_boxart);
  launcher_texture_free(&g_brand);
  g_boxart = launcher_texture_load(path);
  g_brand = launcher_texture_load(path);
}
