// The Saves page: the current save's card with its buttons, the list of
// backups with a Restore button each, and the confirmations before anything
// overwrites a file.
#include "shell/saves/saves.h"

#include "launcher/ui/launcher_i18n.h"
#include "launcher/ui/launcher_imgui.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "platform/platform.h"
#include "shell/saves/time_text.h"

#include "imgui.h"

namespace velm::saves {

namespace {

// Each title is given both to OpenPopup and to velm_ui_question in draw_confirm, so the popup is
// found by this same text; changing a title changes both sides together.
const char kConfirmTitle[] = "Replace your save?";
const char kOverwriteTitle[] = "Replace that file?";

const char* tr(const char* text) { return launcher_i18n_text(text); }

// The push and pop must stay paired, or every widget drawn afterwards keeps this color.
// draw_save_card uses role 2 for a status with status_ok set and role 3 otherwise.
void colored_wrapped(int role, const std::string& text) {
  ImGui::PushStyleColor(ImGuiCol_Text, velm_ui_color(role));
  ImGui::TextWrapped("%s", text.c_str());
  ImGui::PopStyleColor();
}

void muted(const std::string& text) {
  ImGui::PushStyleColor(ImGuiCol_Text, velm_ui_color(1));
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopStyleColor();
}

// A width of -FLT_MIN stretches the button to the region's right edge. Inside BeginDisabled the
// button is still drawn but cannot be pressed, so the caller's action never runs.
bool full_width_button(const char* label, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  bool pressed = ImGui::Button(label, ImVec2(-FLT_MIN, 34));
  ImGui::EndDisabled();
  return pressed;
}

// PushID with the row index keeps the widget IDs of equal-looking rows apart. A row whose summary
// is not valid fills only two of the five columns and gets no Restore button. A row whose head
// matches the current save shows a note instead of the button.
void draw_backup_row(const Backup& b, size_t index) {
  ImGui::PushID(static_cast<int>(index));
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  ImGui::AlignTextToFramePadding();
  if (b.summary.valid) {
    ImGui::TextWrapped("%s", backup_time_text(b).c_str());
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(b.summary.player.c_str());
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(b.summary.town.c_str());
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(with_commas(b.summary.bells).c_str());
    ImGui::TableNextColumn();
    if (b.same) {
      muted(tr("Same as now"));
    } else if (ImGui::Button((std::string(tr("Restore")) + "##backup" + std::to_string(index)).c_str(),
                             ImVec2(-FLT_MIN, 0))) {
      restore(b);
    }
  } else {
    muted(b.file.filename().string());
    ImGui::TableNextColumn();
    colored_wrapped(1, tr("not a save the game can load"));
  }
  ImGui::PopID();
}

}  // namespace

// The save's time; with the backup's own date too when it was made on
// another day ("saved 1 Jan 2024, backed up 14 Dec 2026").
std::string backup_time_text(const Backup& b) {
  // Falls back to list_time when the name gave no time (made <= 0), when either time cannot be
  // turned into a local date, or when both fall on the same year and day of the year. For example,
  // saved in 2024 and made in 2026 differ in tm_year, so both dates are shown with their years.
  std::tm saved{}, made{};
  if (b.made <= 0 || !platform_local_time(b.summary.saved, &saved) || !platform_local_time(b.made, &made) ||
      (saved.tm_year == made.tm_year && saved.tm_yday == made.tm_yday)) {
    return list_time(b.summary.saved);
  }
  return "saved " + date_text(saved, true) + ", backed up " + date_text(made, true);
}

void row(const char* label, const std::string& value) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  muted(tr(label));
  ImGui::TableNextColumn();
  ImGui::TextUnformatted(value.c_str());
}

void page_left(int page) {
  // Leaving any other page is ignored here.
  if (page != LAUNCHER_PAGE_SAVES) return;
  replace_cancelled();
  overwrite_cancelled();
}

void draw() {
  SavesPage& p = page();
  int frame = ImGui::GetFrameCount();
  // last_frame starts at -10, so the first draw always refreshes. A page drawn on frame 500 and
  // again on 501 has a gap of 1, and nothing is re-read. If the user leaves and comes back on
  // frame 900, the gap of 399 re-reads the files and clears the old status.
  if (frame - p.last_frame > 1) {  // the user has just come to the page
    refresh();
    p.status.clear();
  }
  p.last_frame = frame;
  draw_save_card();
  // The backups card sits to the right of the 400-wide save card, 16 pixels apart. draw_confirm
  // runs on every draw, so a question opened on any frame is shown.
  ImGui::SameLine(0, 16);
  draw_backups_card();
  draw_confirm();
}

void draw_save_card() {
  SavesPage& p = page();
  if (velm_ui_begin_card("velm_save", 400, true)) {
    velm_ui_heading("YOUR SAVE");
    const SaveSummary& s = p.current;
    if (s.valid) {
      if (ImGui::BeginTable("velm_save_rows", 2)) {
        ImGui::TableSetupColumn("k", ImGuiTableColumnFlags_WidthFixed, 96);
        ImGui::TableSetupColumn("v", ImGuiTableColumnFlags_WidthStretch);
        row("Player", s.player);
        row("Town", s.town);
        row("Bells", with_commas(s.bells));
        // The Residents row appears only when the save has more than one player.
        if (s.players > 1) row("Residents", std::to_string(s.players));
        // A save time of zero or less shows "?" rather than a relative time.
        row("Last saved", s.saved <= 0 ? "?" : when_text(s.saved));
        ImGui::EndTable();
      }
    } else if (!p.current_problem.empty()) {
      colored_wrapped(3, p.current_problem);
    } else {
      colored_wrapped(1, tr("No save yet. It starts when you make your town in the game."));
    }
    ImGui::Dummy(ImVec2(0, 12));
    // A damaged save can still be copied away as it is, before the game writes over it.
    const bool copyable = s.valid || p.current_readable;
    if (full_width_button(tr("Back Up Now"), copyable)) back_up_now();
    if (full_width_button(tr("Import a Save..."), true)) import_save();
    if (full_width_button(tr("Export Save..."), copyable)) export_save();
    if (full_width_button(tr("Open Backups Folder"), true)) open_backups();
    if (!p.status.empty()) {
      ImGui::Dummy(ImVec2(0, 8));
      // Paths in the message break at spaces, not after their dots.
      colored_wrapped(p.status_ok ? 2 : 3, velm_ui_break_at_spaces(p.status, ImGui::GetContentRegionAvail().x));
    }
    ImGui::Dummy(ImVec2(0, 8));
    colored_wrapped(1, tr("The game backs up your save each time it starts (Settings says how many backups to "
                          "keep). Restoring or importing backs up your current save first."));
  }
  velm_ui_end_card();
}

void draw_backups_card() {
  SavesPage& p = page();
  if (velm_ui_begin_card("velm_backups", 0, true)) {
    velm_ui_heading("BACKUPS");
    if (p.backups.empty()) {
      colored_wrapped(1, tr("No backups yet. The game makes one each time it starts."));
    } else if (ImGui::BeginTable("velm_backup_rows", 5,
                                 ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_BordersInnerH)) {
      // The weights 1.5:1:1:1 share out the width left after the fixed 110-pixel Restore column.
      ImGui::TableSetupColumn("Saved", ImGuiTableColumnFlags_WidthStretch, 1.5f);
      ImGui::TableSetupColumn("Player", ImGuiTableColumnFlags_WidthStretch, 1.0f);
      ImGui::TableSetupColumn("Town", ImGuiTableColumnFlags_WidthStretch, 1.0f);
      ImGui::TableSetupColumn("Bells", ImGuiTableColumnFlags_WidthStretch, 1.0f);
      ImGui::TableSetupColumn("##restore", ImGuiTableColumnFlags_WidthFixed, 110);
      // The header row is built by hand with muted, translated labels. The lone TableNextColumn
      // after the loop leaves the Restore column's header cell empty.
      ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
      for (const char* name : {"Saved", "Player", "Town", "Bells"}) {
        ImGui::TableNextColumn();
        muted(tr(name));
      }
      ImGui::TableNextColumn();
      for (size_t i = 0; i < p.backups.size(); ++i) draw_backup_row(p.backups[i], i);
      ImGui::EndTable();
    }
  }
  velm_ui_end_card();
}

void draw_confirm() {
  SavesPage& p = page();
  // The flag is a one-time request: it is reset right after OpenPopup, so the popup opens once per
  // request.
  if (p.confirm_open) {
    ImGui::OpenPopup(kConfirmTitle);
    p.confirm_open = false;
  }
  bool yes = false, no = false;
  velm_ui_question(kConfirmTitle, p.confirm_text, "Replace", "Cancel", &yes, &no);
  if (yes) replace_confirmed();
  else if (no) replace_cancelled();

  if (p.overwrite_open) {
    ImGui::OpenPopup(kOverwriteTitle);
    p.overwrite_open = false;
  }
  // Both answers are reset before the second question, so a Replace given to the first is never
  // read as an answer to the second.
  yes = no = false;
  std::string question = p.overwrite_target.filename().string() + " already exists. Replace it with your save?";
  velm_ui_question(kOverwriteTitle, question, "Replace", "Cancel", &yes, &no);
  if (yes) overwrite_confirmed();
  else if (no) overwrite_cancelled();
}

}  // namespace velm::saves
