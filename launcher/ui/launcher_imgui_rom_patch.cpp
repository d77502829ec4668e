// The ROM-patch row: choose a patch, switch it on or off, apply it (on the
// preparation worker, its progress in the job's dialog) and read the outcome.
// It heads the Mods page, or is the page itself without a mod provider.
#include "launcher/ui/launcher_files.h"
#include "launcher/ui/launcher_files_request.h"
#include "launcher/ui/launcher_i18n.h"
#include "launcher/ui/launcher_imgui_game_rows.h"
#include "launcher/ui/launcher_imgui_mods.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model_content.h"
#include "launcher/host/launcher_text.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char* tr(const char* text) { return launcher_i18n_text(text); }

// A null path leaves the stored patch and its outcome untouched.
void patch_chosen(void* user, const char* path) {
  if (path == nullptr) return;
  LauncherModel* m = static_cast<LauncherModel*>(user);
  // The path is stored before the apply starts, so the worker patches with the file just chosen
  // rather than the previous one.
  launcher_model_set_rom_patch(m, path);
  launcher_model_start_rom_patch(m, 0);  // the outcome shows before PLAY is pressed
}

// The outcome's colour: done is good news, working is quiet, the rest warns.
const float* message_colour(const LauncherModel* m, const LauncherTheme& theme) {
  // Ready is tested before busy, so a finished patch shows in the good colour even while the
  // preparation worker is busy with something else.
  if (launcher_model_rom_patch_ready(m)) return theme.good;
  if (m->prep_busy) return theme.text_muted;
  return theme.warn;
}

void draw_path_line(LauncherModel* m) {
  // Room is reserved at the right for the Choose button (130) and the Clear button that fills the
  // rest of the row.
  const char* path = m->settings.rom_patch_path;
  const float buttons = 220.0f;
  char shown[512];
  // The path, or the placeholder when none is set, is shortened to fit the width left of the
  // reserved button area.
  elide_left(path[0] ? path : tr("(no patch chosen)"), ImGui::GetContentRegionAvail().x - buttons, shown,
             sizeof shown);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(shown);
  // Only a real path gets the full-path tooltip; the placeholder has none.
  if (path[0] && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", path);
  // The buttons start 212 px from the content's right edge (at 600 that is x 388), or right after
  // the text when the text already reaches further.
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - buttons + 8.0f));
  if (ImGui::Button(tr("Choose Patch..."), ImVec2(130.0f, 0)))
    pick_rom_patch(m, tr("Select ROM patch"), m->settings.rom_patch_path, patch_chosen);
  ImGui::SameLine();
  // Clear is disabled while no path is stored, since there is nothing to clear.
  ImGui::BeginDisabled(path[0] == '\0');
  if (ImGui::Button(tr("Clear##rompatch"), ImVec2(-1.0f, 0))) launcher_model_clear_rom_patch(m);
  ImGui::EndDisabled();
}

void draw_outcome(LauncherModel* m, const LauncherTheme& theme) {
  const char* message = m->content.patch_message;
  // An empty message draws nothing, not even a blank line.
  if (message[0]) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme_color(message_colour(m, theme)));
    // A wrap position of 0 wraps the message at the window's right edge.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(message);
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
  }
  // The CRC line appears only once the patched copy is ready.
  if (launcher_model_rom_patch_ready(m)) {
    char line[96];
    // The format comes from the translation table, so each translation must keep exactly one %s;
    // the 96-byte buffer truncates anything longer.
    std::snprintf(line, sizeof line, tr("Patched ROM: CRC-32 %s"), m->content.patched_crc32);
    ImGui::PushStyleColor(ImGuiCol_Text, theme_color(theme.text_muted));
    ImGui::TextUnformatted(line);
    ImGui::PopStyleColor();
  }
}

}  // namespace

void pick_rom_patch(LauncherModel* m, const char* title, const char* start_path, LauncherPickResultFn on_result) {
  static const char* const kPatterns[] = {"*.ips", "*.bps"};
  PickRequest request;
  // The pattern count of 2 must match kPatterns; the request opens an existing file.
  pick_request_init(&request, LAUNCHER_PICK_OPEN, title, kPatterns, 2, tr("ROM patch (.ips .bps)"));
  launcher_copy_text(request.start_path, sizeof request.start_path, start_path);
  request.on_result = on_result;
  // The model is passed as the callback's user pointer; patch_chosen casts it back.
  request.user = m;
  ui_pick(m, &request);
}

void draw_rom_patch_row(LauncherModel* m, const LauncherTheme& theme) {
  // Without the model's offer the row is not drawn at all, not even its spacing.
  if (!m->offer_rom_patch) return;
  if (velm_ui_begin_card("rom_patch", 0, false)) {
    eyebrow_tracked(tr("ROM PATCH"));
    ImGui::PushStyleColor(ImGuiCol_Text, theme_color(theme.text_muted));
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(tr("Play with a patch (IPS or BPS) applied to a copy of your ROM. Your ROM is not changed."));
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    bool on = m->settings.rom_patch_enabled != 0;
    // The checkbox edits a local copy; the setting itself changes only through the model's toggle.
    if (ImGui::Checkbox(tr("Apply the patch when playing##rompatch"), &on)) launcher_model_toggle_rom_patch(m);
    draw_path_line(m);
    // Apply Now is enabled only when the patch is switched on, not yet ready and the worker is
    // idle, so one apply runs at a time.
    ImGui::BeginDisabled(!m->settings.rom_patch_enabled || launcher_model_rom_patch_ready(m) || m->prep_busy);
    if (ImGui::Button(tr("Apply Now##rompatch"), ImVec2(130.0f, 0))) launcher_model_start_rom_patch(m, 0);
    ImGui::EndDisabled();
    draw_outcome(m, theme);
  }
  // The end call sits outside the if: it is paired with every begin, whatever the begin returned.
  velm_ui_end_card();
  ImGui::Dummy(ImVec2(0, 8));
}
