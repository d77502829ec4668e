// The setup-progress modal: shown over the pages while a preparation job of
// other consoles (disc image, rebuild, toolchain, BIOS) runs.
#include "launcher/ui/launcher_i18n.h"
#include "launcher/ui/launcher_imgui_internal.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model_content.h"
#include "launcher/host/launcher_text.h"

#include "imgui.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* tr(const char* text) { return launcher_i18n_text(text); }

// True when the line starts with "WARNING" or contains either phrase; the pointer strstr returns
// converts to the bool.
bool warning_line(const char* line) {
  return std::strncmp(line, "WARNING", 7) == 0 || std::strstr(line, "Do not close") || std::strstr(line, "DO NOT");
}

// The longest prefix of `line` (on a UTF-8 character boundary) that, with
// "…", wraps into at most two lines of `width`.
std::string fit_two_lines(const char* line, float width) {
  // Two line heights plus one pixel of tolerance; the caller reserves a box of the same height.
  const float limit = 2.0f * ImGui::GetTextLineHeight() + 1.0f;
  auto height = [&](const std::string& t) { return ImGui::CalcTextSize(t.c_str(), nullptr, false, width).y; };
  std::string whole = line;
  if (height(whole) <= limit) return whole;
  // Binary search on byte length. lo always fits, with zero bytes plus the ellipsis as the
  // fallback, and hi is the longest length still untried.
  size_t lo = 0, hi = whole.size();
  while (lo < hi) {
    // mid rounds up so the range shrinks when hi is lo+1, then steps back over UTF-8 continuation
    // bytes (10xxxxxx) to a character start. For example, lo 0 and hi 9 give mid 5.
    size_t mid = (lo + hi + 1) / 2;
    while (mid > 0 && (static_cast<unsigned char>(whole[mid]) & 0xC0) == 0x80) --mid;
    // Backing off reached lo, so no new character boundary lies in the range and the search ends.
    if (mid <= lo) break;
    if (height(whole.substr(0, mid) + "\xe2\x80\xa6") <= limit) lo = mid;
    else hi = mid - 1;
  }
  // If even one character with the ellipsis is too tall, lo stays 0 and only the ellipsis is
  // returned.
  return whole.substr(0, lo) + "\xe2\x80\xa6";
}

}  // namespace

// Draws a centred 480-pixel-wide modal over the pages, reopens the popup on each frame it is
// called, and closes it once prep_busy clears.
void draw_setup_progress_modal(LauncherModel* m, const LauncherTheme& theme) {
  // OpenPopup must come before BeginPopupModal within the frame for the modal to appear.
  if (!ImGui::IsPopupOpen("Setup progress")) ImGui::OpenPopup("Setup progress");
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f), ImGuiCond_Always,
                          ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(480, 0));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize;
  // Returns false once the popup has closed; then nothing is drawn and EndPopup must not be
  // called.
  if (!ImGui::BeginPopupModal("Setup progress", nullptr, flags)) return;
  // A null or empty prep_title falls back to "Setup".
  const char* title = m->content.prep_title && *m->content.prep_title ? m->content.prep_title : "Setup";
  ImGui::TextColored(theme_color(theme.accent), "%s", tr(title));
  // snprintf truncates a long game title to fit the 320 bytes.
  char text[320];
  if (launcher_model_prepare_stopping(m)) {
    launcher_copy_text(text, sizeof text, tr("The window closes as soon as the job has stopped."));
  } else {
    std::snprintf(text, sizeof text, tr("Please wait \xe2\x80\x94 %s is working. Do not close this window."),
                  m->title && *m->title ? m->title : "this game");
  }
  ImGui::PushStyleColor(ImGuiCol_Text, theme_color(theme.text_muted));
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(text);
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  ImGui::Dummy(ImVec2(0, 14));
  const char* line = m->content.prep_message[0] ? m->content.prep_message : tr("Working\xe2\x80\xa6");
  const float width = ImGui::GetContentRegionAvail().x;
  const float box = 2.0f * ImGui::GetTextLineHeight() + 1.0f;
  const float top = ImGui::GetCursorPosY();
  // Lines that warning_line flags are drawn in the warn colour, others in the accent.
  ImGui::PushStyleColor(ImGuiCol_Text, theme_color(warning_line(line) ? theme.warn : theme.accent));
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  ImGui::TextUnformatted(fit_two_lines(line, width).c_str());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  // The message always takes the full two-line box, so the progress bar stays put whether the line
  // wraps or not.
  ImGui::SetCursorPosY(top + box);
  ImGui::Dummy(ImVec2(0, 8));
  // A negative prep_fraction falls back to prep_phase.
  const float fraction = m->content.prep_fraction >= 0.0f ? m->content.prep_fraction : m->content.prep_phase;
  // The empty overlay hides the percentage text ImGui draws by default.
  ImGui::ProgressBar(fraction, ImVec2(-1.0f, 14.0f), "");
  if (m->status_message[0]) {
    ImGui::Dummy(ImVec2(0, 8));
    ImGui::PushStyleColor(ImGuiCol_Text, theme_color(theme.warn));
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(m->status_message);
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
  }
  // The job is no longer busy, so the modal closes; EndPopup must still run this frame.
  if (!m->prep_busy) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}
