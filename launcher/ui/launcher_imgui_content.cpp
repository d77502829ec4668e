// Panels of other consoles' content: memory cards, the Transfer Pak, the
// BIOS (system) and the solar sensor. Each changes the model only through
// its content operations; files are chosen through the pick dispatch.
#include "launcher/ui/launcher_imgui_content.h"

#include "launcher/ui/launcher_files.h"
#include "launcher/ui/launcher_i18n.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/model/launcher_model_content.h"

#include "imgui.h"

#include <cstdio>
#include <cstring>

namespace {

// Every visible string goes through this lookup, including format strings such as "%d of 15 blocks
// used", so translations must keep the same conversions.
const char* tr(const char* text) { return launcher_i18n_text(text); }

void muted(const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, theme_color(g_th->text_muted));
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
}

// Unlike muted, this wraps at the window's right edge (wrap position 0), so long status and
// warning messages stay inside the card.
void coloured(const char* text, const float* colour) {
  ImGui::PushStyleColor(ImGuiCol_Text, theme_color(colour));
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(text);
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

void warn(const char* text) { coloured(text, g_th->warn); }

// A path cut from the left to the space left on the line, or the placeholder.
void path_text(const char* path, const char* none) {
  // A null or empty path shows the placeholder in the muted colour, and the path is never
  // measured.
  if (path == nullptr || path[0] == '\0') {
    muted(none);
    return;
  }
  char shown[512];
  // Measured against the width left on the current line, so after SameLine only the remaining
  // space is used; the 512-byte buffer caps what is shown.
  elide_left(path, ImGui::GetContentRegionAvail().x, shown, sizeof shown);
  ImGui::TextUnformatted(shown);
}

// Pick results: which model and which slot a chosen path is for.
struct PickTarget {
  LauncherModel* model;
  int slot;
};
// A single shared target: each pick overwrites it, and the result callbacks read it when they run,
// so a result goes to the model and slot of the most recent pick.
PickTarget s_target;

// A null path means nothing was chosen, and the model is left unchanged; the other four callbacks
// follow the same rule.
void memcard_chosen(void* user, const char* path) {
  const PickTarget* t = static_cast<PickTarget*>(user);
  if (path != nullptr) launcher_model_set_memcard_path(t->model, t->slot, path);
}
void memcard_created(void* user, const char* path) {
  const PickTarget* t = static_cast<PickTarget*>(user);
  if (path != nullptr) launcher_model_new_memcard(t->model, t->slot, path);
}
void tpak_rom_chosen(void* user, const char* path) {
  const PickTarget* t = static_cast<PickTarget*>(user);
  if (path != nullptr) launcher_model_set_tpak_rom(t->model, t->slot, path);
}
void tpak_save_chosen(void* user, const char* path) {
  const PickTarget* t = static_cast<PickTarget*>(user);
  if (path != nullptr) launcher_model_set_tpak_save(t->model, t->slot, path);
}
void bios_chosen(void* user, const char* path) {
  const PickTarget* t = static_cast<PickTarget*>(user);
  if (path != nullptr) launcher_model_request_bios_path(t->model, path);
}

void pick(LauncherModel* m, int slot, int kind, const char* title, const char* const* patterns, int count,
          const char* description, LauncherPickResultFn done) {
  // Stored before the request is sent, because request.user points at this static rather than at a
  // local that would be gone when the result arrives.
  s_target = {m, slot};
  PickRequest request;
  pick_request_init(&request, kind, title, patterns, count, description);
  request.on_result = done;
  request.user = &s_target;
  ui_pick(m, &request);
}

const char* const kCardPatterns[] = {"*.mcr", "*.mcd", "*.mc", "*.srm"};
const char* const kGbPatterns[] = {"*.gb", "*.gbc"};
const char* const kSavePatterns[] = {"*.sav"};
const char* const kBiosPatterns[] = {"*.bin", "*.rom"};

void draw_memcard(LauncherModel* m, int slot) {
  ImGui::PushID(slot);
  char label[48];
  // The label shows the slot counted from 1, and PushID(slot) keeps the two cards' identical
  // button labels apart.
  std::snprintf(label, sizeof label, "%s %d", tr("Memory Card"), slot + 1);
  bool on = m->settings.memcard_enabled[slot] != 0;
  if (ImGui::Checkbox(label, &on)) launcher_model_toggle_memcard(m, slot);
  ImGui::SameLine(200);
  // A negative count means there is no readable card in the slot.
  const int used = launcher_model_memcard_blocks_used(m, slot);
  if (used >= 0) ImGui::Text(tr("%d of 15 blocks used"), used);
  else muted(tr("No card"));
  path_text(m->settings.memcard_path[slot], tr("(no file)"));
  if (ImGui::Button(tr("Browse..."))) pick(m, slot, LAUNCHER_PICK_OPEN, tr("Select memory card"), kCardPatterns, 4,
                                           tr("Memory card (.mcr .mcd .mc .srm)"), memcard_chosen);
  ImGui::SameLine();
  // Passing a count of 1 offers only the first pattern, "*.mcr", for a new card, while Browse
  // accepts all four.
  if (ImGui::Button(tr("New Card..."))) pick(m, slot, LAUNCHER_PICK_SAVE, tr("New memory card"), kCardPatterns, 1,
                                             tr("Memory card (.mcr)"), memcard_created);
  ImGui::PopID();
}

void draw_tpak_port(LauncherModel* m, int port) {
  ImGui::PushID(port);
  char label[48];
  std::snprintf(label, sizeof label, "%s %d", tr("Transfer Pak - Port"), port + 1);
  bool on = launcher_model_tpak_enabled(m, port) != 0;
  if (ImGui::Checkbox(label, &on)) launcher_model_toggle_tpak(m, port);
  // The ROM and save rows appear only while the checkbox is on, reading the value from before this
  // frame's click.
  if (on) {
    ImGui::AlignTextToFramePadding();
    muted(tr("Game Boy ROM"));
    ImGui::SameLine(130);
    // The "##rom" and "##sav" suffixes give the two Browse buttons different IDs while they show
    // the same text.
    if (ImGui::Button(tr("Browse...##rom"))) pick(m, port, LAUNCHER_PICK_OPEN, tr("Select Game Boy ROM"), kGbPatterns, 2,
                                                  tr("Game Boy ROM (.gb .gbc)"), tpak_rom_chosen);
    ImGui::SameLine();
    path_text(m->settings.tpak_rom[port], tr("(none)"));
    ImGui::AlignTextToFramePadding();
    muted(tr("Save"));
    ImGui::SameLine(130);
    if (ImGui::Button(tr("Browse...##sav"))) pick(m, port, LAUNCHER_PICK_OPEN, tr("Select Game Boy save"), kSavePatterns,
                                                  1, tr("Game Boy save (.sav)"), tpak_save_chosen);
    ImGui::SameLine();
    path_text(m->settings.tpak_save[port], tr("(none)"));
    if (ImGui::Button(tr("Clear"))) launcher_model_clear_tpak(m, port);
  }
  ImGui::PopID();
}

// Returns an untranslated English word; the caller passes it through tr. Any status other than OK
// or UNUSABLE reads as "Missing".
const char* bios_state(const LauncherModel* m) {
  switch (m->content.bios_status) {
    case LAUNCHER_BIOS_OK: return "Ready";
    case LAUNCHER_BIOS_UNUSABLE: return "Not usable";
    default: return "Missing";
  }
}

void draw_bios_confirm(LauncherModel* m) {
  if (!m->content.bios_confirm_pending) return;
  // Opened each frame while the model has a confirmation pending, and closed once accept or cancel
  // clears the flag, so the popup follows the model.
  if (!ImGui::IsPopupOpen("##bios_confirm")) ImGui::OpenPopup("##bios_confirm");
  ImGui::SetNextWindowSize(ImVec2(460, 0));
  if (!ImGui::BeginPopupModal("##bios_confirm", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize))
    return;
  ImGui::TextUnformatted(tr("Use this BIOS?"));
  // An empty placeholder, so a pending request without a path shows nothing.
  path_text(m->content.bios_pending, "");
  if (ImGui::Button(tr("Use BIOS"))) launcher_model_bios_confirm_accept(m);
  ImGui::SameLine();
  if (ImGui::Button(tr("Cancel"))) launcher_model_bios_confirm_cancel(m);
  if (!m->content.bios_confirm_pending) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

void draw_bios_prepare(LauncherModel* m) {
  if (!launcher_model_bios_prepare_available(m)) return;
  ImGui::Spacing();
  ImGui::TextUnformatted(tr(launcher_model_bios_prepare_title(m)));
  ImGui::PushTextWrapPos(0.0f);
  muted(tr(launcher_model_bios_prepare_note(m)));
  ImGui::PopTextWrapPos();
  // A non-null blocker disables the rebuild button and is shown as a warning beneath it.
  const char* blocker = launcher_model_setup_bios_regen_blocker(m);
  ImGui::BeginDisabled(blocker != nullptr);
  if (ImGui::Button(tr(launcher_model_bios_prepare_button(m)))) launcher_model_setup_start_bios_regen(m);
  ImGui::EndDisabled();
  if (blocker != nullptr) warn(tr(blocker));
}

// Rebuilds the host offers for smoother movies (PlayStation games); each asks
// first (the dialogs).
void draw_fmv_rebuilds(LauncherModel* m) {
  // Only the "psx" profile shows these buttons, and only when at least one of the two rebuilds is
  // offered.
  if (m->profile == nullptr || std::strcmp(m->profile->id, "psx") != 0) return;
  const bool pgo = launcher_model_prepare_offered(m, LAUNCHER_PREP_PGO) != 0;
  const bool timing = launcher_model_prepare_offered(m, LAUNCHER_PREP_FMV_TIMING) != 0;
  if (!pgo && !timing) return;
  ImGui::Spacing();
  // Both buttons stay disabled while a preparation is running, so a second rebuild cannot start
  // over the first.
  ImGui::BeginDisabled(m->prep_busy);
  if (pgo && ImGui::Button(tr("Optimize FMV Playback"))) launcher_model_request_pgo_optimize(m);
  if (pgo && timing) ImGui::SameLine();
  if (timing && ImGui::Button(tr("Apply FMV Timing Opt"))) launcher_model_request_fmv_timing_optimize(m);
  ImGui::EndDisabled();
}

}  // namespace

bool avail_solar(const LauncherModel* m) { return launcher_model_solar_available(m) != 0; }

void panel_save_draw(LauncherModel* m, const LauncherTheme& theme) {
  (void)theme;
  if (velm_ui_begin_card("save", 0, false)) {
    eyebrow_tracked(tr("MEMORY CARDS"));
    for (int slot = 0; slot < 2; ++slot) draw_memcard(m, slot);
    // The model keeps one content message and the card it belongs to, and each card shows it only
    // when it matches; the tpak panel follows the same rule.
    if (m->content.content_message[0] && m->content.content_message_card == LAUNCHER_CARD_SAVES) {
      warn(m->content.content_message);
    }
  }
  velm_ui_end_card();
}

void panel_tpak_draw(LauncherModel* m, const LauncherTheme& theme) {
  (void)theme;
  if (velm_ui_begin_card("tpak", 0, false)) {
    eyebrow_tracked(tr("ACCESSORIES"));
    for (int port = 0; port < launcher_model_pak_ports(m); ++port) draw_tpak_port(m, port);
    if (m->content.content_message[0] && m->content.content_message_card == LAUNCHER_CARD_ACCESSORIES) {
      warn(m->content.content_message);
    }
  }
  velm_ui_end_card();
}

void panel_system_draw(LauncherModel* m, const LauncherTheme& theme) {
  (void)theme;
  if (velm_ui_begin_card("system", 0, false)) {
    eyebrow_tracked(tr("SYSTEM"));
    // Falls back to "BIOS" when the profile gives no name or an empty one.
    const char* name = m->content.bios_name && *m->content.bios_name ? m->content.bios_name : "BIOS";
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(name);
    ImGui::SameLine(160);
    state_mark(m->content.bios_status == LAUNCHER_BIOS_OK, *g_th);
    ImGui::SameLine(0, 6);
    ImGui::TextUnformatted(tr(bios_state(m)));
    ImGui::SameLine(320);
    if (ImGui::Button(tr("Browse...##bios")))
      pick(m, 0, LAUNCHER_PICK_OPEN, tr("Select BIOS"), kBiosPatterns, 2, tr("BIOS image (.bin .rom)"), bios_chosen);
    path_text(m->settings.bios_path, tr("(no BIOS selected)"));
    if (m->content.offer_openbios) {
      bool open = m->settings.bios_use_openbios != 0;
      // This switch is written straight into the settings, not through a content operation.
      if (ImGui::Checkbox(tr("Use OpenBIOS when no BIOS is selected"), &open)) m->settings.bios_use_openbios = open;
    }
    draw_bios_prepare(m);
    draw_fmv_rebuilds(m);
    // "Build complete." and the like are good news, the rest a warning.
    if (m->status_text[0]) coloured(m->status_text, launcher_model_status_is_good_news(m) ? g_th->good : g_th->warn);
    draw_bios_confirm(m);
  }
  velm_ui_end_card();
}

void panel_solar_draw(LauncherModel* m, const LauncherTheme& theme) {
  (void)theme;
  if (velm_ui_begin_card("solar", 0, false)) {
    eyebrow_tracked(tr("SOLAR SENSOR"));
    const char* sources[] = {tr("Manual level"), tr("Daylight at my location")};
    // Any stored source other than 1 is shown and edited as the manual level.
    int source = m->settings.solar_source == 1 ? 1 : 0;
    ImGui::SetNextItemWidth(260);
    if (ImGui::Combo("##solar_src", &source, sources, 2)) launcher_model_set_solar_source(m, source);
    if (source == 0) {
      int step = m->settings.solar_manual_step;
      ImGui::SetNextItemWidth(260);
      if (ImGui::SliderInt(tr("Level##solar_step"), &step, 0, 10)) launcher_model_set_solar_manual_step(m, step);
    } else {
      // Editable copies truncated to 15 and 7 characters; the model is changed only on frames
      // where InputText reports an edit.
      char zip[16], country[8];
      std::snprintf(zip, sizeof zip, "%s", m->settings.solar_zip);
      std::snprintf(country, sizeof country, "%s", m->settings.solar_country);
      ImGui::SetNextItemWidth(160);
      if (ImGui::InputText(tr("Postal code##solar_zip"), zip, sizeof zip)) launcher_model_set_solar_zip(m, zip);
      ImGui::SetNextItemWidth(80);
      if (ImGui::InputText(tr("Country##solar_country"), country, sizeof country))
        launcher_model_set_solar_country(m, country);
    }
    // A stored value of 0 or below is shown as 100%, and the slider keeps new values within 1 to
    // 100.
    int full = m->settings.solar_full_sun > 0 ? m->settings.solar_full_sun : 100;
    ImGui::SetNextItemWidth(260);
    if (ImGui::SliderInt(tr("Full sun##solar_full"), &full, 1, 100, "%d%%")) launcher_model_set_solar_full_sun(m, full);
  }
  velm_ui_end_card();
}
