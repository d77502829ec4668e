// The overlay in a Dear ImGui frame, in a launcher theme's colours and metrics.
#include <string>

#include "imgui.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/ui/recomp_runtime_ui_internal.h"

namespace {

// Scales the theme colour's own alpha rather than replacing it, so a colour with alpha 0.8 drawn
// at a fade of 0.5 comes out at 0.4.
ImVec4 col(const float c[4], float alpha = 1.0f) { return ImVec4(c[0], c[1], c[2], c[3] * alpha); }

// A section index below zero means the top level, where each row is a section; otherwise each row
// is an item of the open section, and the highlight follows selected_section or selected_item.
void draw_rows(RecompRuntimeUi* ui, const LauncherTheme& t) {
  const bool top = ui->section < 0;
  const int rows = top ? int(ui->sections.size()) : recomp_runtime_ui_section_item_count(ui, ui->section);
  for (int i = 0; i < rows; ++i) {
    // Every item row uses the same "##row" label, so the per-row ID is what keeps their widget IDs
    // distinct.
    ImGui::PushID(i);
    const bool sel = top ? i == ui->selected_section : i == ui->selected_item;
    if (top) {
      ImGui::Selectable(ui->sections[i].c_str(), sel, 0, ImVec2(0, t.row_height));
    } else {
      const RecompRuntimeItem* it = recomp_runtime_ui_section_item(ui, ui->section, i);
      const bool described = it->description && *it->description;
      // A row with a non-empty description is pad_sm taller, which gives the description line
      // drawn under it room when the row is selected.
      ImGui::Selectable("##row", sel, 0, ImVec2(0, t.row_height + (described ? t.pad_sm : 0.0f)));
      // The selectable has an empty label, and the text is laid over it so that label and value
      // can each take their own colour.
      ImGui::SameLine(t.pad_md);
      ImGui::TextColored(col(it->enabled ? t.text : t.text_muted), "%s", it->label ? it->label : "");
      std::string value = runtime_ui_value_text(*it);
      if (!value.empty()) {
        // The value column starts at 60% of the available content width.
        ImGui::SameLine(ImGui::GetContentRegionAvail().x * 0.6f);
        ImGui::TextColored(col(value == "Off" ? t.text_muted : t.text), "%s", value.c_str());
      }
      if (described && sel) ImGui::TextColored(col(t.text_muted), "%s", it->description);
    }
    ImGui::PopID();
  }
}

void draw_toast(RecompRuntimeUi* ui, const LauncherTheme& t, float alpha) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  // The pivot (0.5, 0) centres the toast horizontally and puts its top edge pad_lg below the top
  // of the viewport.
  ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + t.pad_lg), ImGuiCond_Always, ImVec2(0.5f, 0));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, col(t.panel, alpha));
  ImGui::PushStyleColor(ImGuiCol_Border, col(t.highlight, 0.85f * alpha));
  ImGui::Begin("##runtime_toast", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
  ImGui::TextColored(col(t.highlight, alpha), "%s", ui->toast_title.c_str());
  ImGui::TextColored(col(t.text, alpha), "%s", ui->toast_text.c_str());
  ImGui::End();
  // This pops both colours pushed above, and the count must match them.
  ImGui::PopStyleColor(2);
}

}  // namespace

extern "C" void recomp_runtime_ui_render_imgui(RecompRuntimeUi* ui, double now) {
  // Without a UI or an ImGui context there is nothing to draw into, so the call does nothing.
  if (!ui || ImGui::GetCurrentContext() == nullptr) return;
  // The theme is looked up by name on every frame, so a change to ui->theme shows on the next one.
  const LauncherTheme t = launcher_theme_by_name(ui->theme.c_str());
  if (ui->open) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(vp->Size.x * 0.75f, vp->Size.y * 0.8f), ImGuiCond_Always);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, col(t.panel));
    ImGui::Begin("##runtime_settings", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    const char* title = ui->section < 0 ? "Settings" : ui->sections[ui->section].c_str();
    ImGui::TextColored(col(t.highlight), "%s", title);
    ImGui::Separator();
    draw_rows(ui, t);
    if (!ui->status.empty()) ImGui::TextColored(col(t.text_muted), "%s", ui->status.c_str());
    ImGui::End();
    ImGui::PopStyleColor();
  }
  // The toast is drawn whether or not the menu is open, and a fade value of zero hides it.
  const float alpha = recomp_runtime_ui_toast_visible(ui, now);
  if (alpha > 0.0f) draw_toast(ui, t, alpha);
}
