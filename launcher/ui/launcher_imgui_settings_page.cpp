// The settings page: its panels from the registry, in two columns when the
// window is wide enough, one column otherwise.
#include "launcher/ui/launcher_i18n.h"
#include "launcher/ui/launcher_imgui_panels.h"
#include "launcher/ui/launcher_imgui_settings.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/model/launcher_model.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>

namespace {

const char* tr(const char* text) { return launcher_i18n_text(text); }

}  // namespace

// Draws the video panel on the left and the audio panel on the right, or below video in one
// column. Then it draws each further right-column panel from the profile's list, and finally the
// hotkeys panel across the full width under the taller column. With no profile the list is null
// and the loop below draws nothing.
void draw_settings_page(LauncherModel* m, const LauncherTheme& theme) {
  const char* const* list = m->profile != nullptr ? m->profile->settings_panels : nullptr;
  const LauncherPanel* video = find_composed(list, "video", m);
  const LauncherPanel* audio = find_composed(list, "audio", m);
  const LauncherPanel* hotkeys = find_composed(list, "hotkeys", m);
  const float avail = ImGui::GetContentRegionAvail().x;
  const float half = (avail - theme.pad_md) * 0.5f;
  // Two columns need room for this label, a 150-pixel control and three paddings. With a 200-pixel
  // label and pad_md 16 that is 398, so avail must reach 2*398+16 = 812.
  const float needed = ImGui::CalcTextSize(tr("Affine background smoothing")).x + 150.0f + 3.0f * theme.pad_md;
  const bool two_columns = half >= needed;
  // Stored before any panel draws, so the panels see this frame's layout.
  launcher_settings_set_two_columns(two_columns);
  const float column = two_columns ? half : avail;
  const bool advanced = launcher_settings_advanced(m);

  const ImVec2 origin = ImGui::GetCursorPos();
  float left_bottom = origin.y, right_bottom = origin.y;
  if (video != nullptr && video->draw != nullptr) {
    // A fixed card height is used only in the basic two-column layout, so both cards share
    // kLauncherSettingsCardH; otherwise the child grows to fit its rows.
    const bool fit = advanced || !two_columns;
    begin_nav_child("set_l", ImVec2(column, fit ? 0.0f : kLauncherSettingsCardH), fit ? ImGuiChildFlags_AutoResizeY : 0,
                    ImGuiWindowFlags_NoBackground);
    video->draw(m, theme);
    ImGui::EndChild();
    // Bottom edge in the window-local coordinates SetCursorPos takes: the screen-space item max
    // minus the window position, plus the scroll.
    left_bottom = ImGui::GetItemRectMax().y - ImGui::GetWindowPos().y + ImGui::GetScrollY();
  }
  float right_y = origin.y;
  if (audio != nullptr && audio->draw != nullptr) {
    // In two columns audio starts beside video at the same top; in one column it goes one padding
    // below video's bottom.
    if (two_columns) ImGui::SetCursorPos(ImVec2(origin.x + column + theme.pad_md, origin.y));
    else ImGui::SetCursorPos(ImVec2(origin.x, left_bottom + theme.pad_md));
    const bool fit = launcher_settings_audio_fits(m) || !two_columns;
    begin_nav_child("set_r", ImVec2(column, fit ? 0.0f : kLauncherSettingsCardH), fit ? ImGuiChildFlags_AutoResizeY : 0,
                    ImGuiWindowFlags_NoBackground);
    audio->draw(m, theme);
    ImGui::EndChild();
    right_bottom = ImGui::GetItemRectMax().y - ImGui::GetWindowPos().y + ImGui::GetScrollY();
    right_y = right_bottom;
  }
  const float right_x = two_columns ? origin.x + column + theme.pad_md : origin.x;
  // In one column the extra panels stack under both video and audio.
  if (!two_columns) right_y = std::max(right_y, left_bottom);
  for (const char* const* name = list; name != nullptr && *name != nullptr; ++name) {
    const LauncherPanel* p = find_composed(list, *name, m);
    // Only panels with page 1 and placement 1 join the right column, and audio is skipped because
    // it was already drawn above.
    if (p == nullptr || p->draw == nullptr || p->page != 1 || p->placement != 1 || p == audio) continue;
    ImGui::SetCursorPos(ImVec2(right_x, right_y + theme.pad_md));
    char id[64];
    // The prefix keeps each child's ID apart from set_l and set_r; snprintf cuts any id longer
    // than 63 characters.
    std::snprintf(id, sizeof id, "set_r_%s", p->id);
    begin_nav_child(id, ImVec2(column, 0), ImGuiChildFlags_AutoResizeY, ImGuiWindowFlags_NoBackground);
    p->draw(m, theme);
    ImGui::EndChild();
    right_y = ImGui::GetItemRectMax().y - ImGui::GetWindowPos().y + ImGui::GetScrollY();
    right_bottom = right_y;
  }
  // Hotkeys start one padding below whichever column ends lower.
  ImGui::SetCursorPos(ImVec2(origin.x, std::max(left_bottom, right_bottom) + theme.pad_md));
  if (hotkeys != nullptr && hotkeys->draw != nullptr) hotkeys->draw(m, theme);
  // Submits an item at the final cursor, so the window's content size takes in the last
  // SetCursorPos.
  ImGui::Dummy(ImVec2(0, 0));
}
