// The questions before the host's longer jobs: the two FMV rebuilds and the
// first-run toolchain step. Each answer goes to the model's confirmation or
// start operation; the job's progress is the setup-progress modal's.
#include "launcher/ui/launcher_file_browser.h"
#include "launcher/ui/launcher_files.h"
#include "launcher/ui/launcher_i18n.h"
#include "launcher/ui/launcher_imgui_internal.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model_content.h"

#include "imgui.h"

#include <algorithm>

namespace {

const char* tr(const char* text) { return launcher_i18n_text(text); }

bool s_toolchain_later = false;  // "Not Now" hides the toolchain step for this window

// A centred modal, opened while `open_flag` holds and closed when it stops.
bool begin_question(const char* id, bool open_flag) {
  if (open_flag && !ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
  ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  if (!ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings))
    return false;
  if (!open_flag) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return false;
  }
  return true;
}

void wrapped(const char* text, const float* colour) {
  const float room = ImGui::GetMainViewport()->Size.x - 80.0f;
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(std::min(460.0f, room), 160.0f));
  if (colour) ImGui::PushStyleColor(ImGuiCol_Text, theme_color(colour));
  ImGui::TextUnformatted(text);
  if (colour) ImGui::PopStyleColor();
  ImGui::PopTextWrapPos();
}

void draw_pgo_question(LauncherModel* m) {
  if (!begin_question(tr("Optimize FMV Playback?"), m->content.pgo_confirm_pending)) return;
  wrapped(tr("The game is rebuilt in three passes (instrument \xe2\x86\x92 train \xe2\x86\x92 rebuild) so its movies "
             "play smoothly. This takes a while; the launcher restarts when it is done."),
          nullptr);
  ImGui::Dummy(ImVec2(0, 6));
  if (ImGui::Button(tr("Cancel"), ImVec2(120, 0))) launcher_model_pgo_confirm_cancel(m);
  ImGui::SameLine();
  if (ImGui::Button(tr("Optimize"), ImVec2(140, 0))) launcher_model_pgo_confirm_accept(m);
  if (!m->content.pgo_confirm_pending) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

void draw_fmv_timing_question(LauncherModel* m) {
  if (!begin_question(tr("Apply FMV Timing Opt?"), m->content.fmv_confirm_pending)) return;
  wrapped(tr("The game's sources are regenerated with the measured movie timing and the game is rebuilt. "
             "The launcher restarts when it is done."),
          nullptr);
  ImGui::Dummy(ImVec2(0, 6));
  if (ImGui::Button(tr("Cancel"), ImVec2(120, 0))) launcher_model_fmv_timing_confirm_cancel(m);
  ImGui::SameLine();
  if (ImGui::Button(tr("Apply"), ImVec2(140, 0))) launcher_model_fmv_timing_confirm_accept(m);
  if (!m->content.fmv_confirm_pending) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

const char* const kZipPatterns[] = {"*.zip"};

void toolchain_zip_chosen(void* user, const char* path) {
  if (path != nullptr) launcher_model_start_ensure_toolchain(static_cast<LauncherModel*>(user), path, 0);
}

// The step is shown while the host can install a toolchain and says it is
// missing, or offers an update that was not skipped.
bool toolchain_step_due(const LauncherModel* m) {
  if (s_toolchain_later || m->prep_busy || !launcher_model_prepare_offered(m, LAUNCHER_PREP_TOOLCHAIN)) return false;
  return !launcher_model_can_advance_toolchain(m);
}

void draw_toolchain_step(LauncherModel* m, const LauncherTheme& theme) {
  // The built-in browser is a modal of its own; the step waits under it.
  const bool due = toolchain_step_due(m) && !launcher_builtin_picker_is_open();
  if (!begin_question(tr("Toolchain setup"), due)) return;
  const bool update = launcher_model_toolchain_state(m) == 2;
  ImGui::TextColored(theme_color(theme.accent), "%s",
                     update ? tr("A toolchain update is available") : tr("A compiler toolchain is needed"));
  wrapped(update ? tr("A newer portable CMake and Clang is available for building this game.")
                 : tr("Building this game needs a portable CMake and Clang. Download it now, or install it from "
                      "a zip you already have."),
          theme.text_muted);
  if (m->status_text[0]) wrapped(m->status_text, theme.warn);  // why the last attempt failed
  ImGui::Dummy(ImVec2(0, 6));
  if (update) {
    if (ImGui::Button(tr("Download Update"), ImVec2(160, 0))) launcher_model_start_ensure_toolchain(m, "", 1);
    ImGui::SameLine();
    if (ImGui::Button(tr("Skip Update"), ImVec2(120, 0))) launcher_model_skip_toolchain_update(m);
  } else {
    if (ImGui::Button(tr("Download Toolchain"), ImVec2(170, 0))) launcher_model_start_ensure_toolchain(m, "", 0);
    ImGui::SameLine();
    if (ImGui::Button(tr("Install From Zip..."), ImVec2(160, 0)))
      ui_pick_file(m, tr("Select toolchain zip"), kZipPatterns, 1, tr("Toolchain archive (.zip)"),
                   toolchain_zip_chosen, m);
    ImGui::SameLine();
    if (ImGui::Button(tr("Not Now"), ImVec2(110, 0))) s_toolchain_later = true;
  }
  if (!toolchain_step_due(m)) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

}  // namespace

void draw_prepare_dialogs(LauncherModel* m, const LauncherTheme& theme) {
  if (m == nullptr) return;
  draw_pgo_question(m);
  draw_fmv_timing_question(m);
  draw_toolchain_step(m, theme);
}
