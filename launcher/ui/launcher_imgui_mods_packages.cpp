// The Mods page's installed packages: a searchable list and the selected
// package's details, with its switch, versions, removal and options where the
// provider offers them.
#include "launcher/ui/launcher_imgui_mods.h"
#include "launcher/ui/launcher_imgui_mods_internal.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/ui/debug/launcher_item_hooks.h"
#include "launcher/ui/launcher_mod_visibility.h"
#include "launcher/model/launcher_model.h"
#include "launcher/host/launcher_text.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

using namespace mods_ui;

namespace {

// Lists the packages that pass launcher_mod_package_listed and the search text; in features mode
// the enabled or disabled tag is left out of each row.
void draw_package_list(LauncherModel* m, bool features, const LauncherTheme& theme) {
  const RecompLauncherCModCallbacks* cb = m->mods;
  begin_nav_child("##mod_list", ImVec2(300, 0), ImGuiChildFlags_Borders);
  int n = cb->package_count(cb->user);
  int first = -1;
  bool selected_listed = false;
  for (int i = 0; i < n; ++i) {
    RecompLauncherCModPackage p{};
    // Skipped packages keep their place in the provider's numbering, so mods_selected_package is
    // always a provider index, not a row number.
    if (!cb->package_get(cb->user, i, &p) || !launcher_mod_package_listed(cb, p.id) || !mod_text_matches(m->mods_search, p)) {
      continue;
    }
    if (first < 0) first = i;
    selected_listed |= i == m->mods_selected_package;
    char text[512];
    if (features) std::snprintf(text, sizeof text, "%s\n%s", p.name, p.version);
    else std::snprintf(text, sizeof text, "%s\n%s  %s", p.name, p.version, tr(p.enabled ? "[enabled]" : "[disabled]"));
    ImGui::PushID(i);
    ImVec2 at = ImGui::GetCursorScreenPos();
    // Rows are a fixed 52 pixels high and the two-line text is drawn by hand, centred vertically,
    // so provider text never becomes an ImGui ID.
    if (ImGui::Selectable("##package", i == m->mods_selected_package, 0, ImVec2(0, 52))) m->mods_selected_package = i;
    launcher_item_label(ImGui::GetItemID(), p.name, false);
    float text_h = 2.0f * ImGui::GetTextLineHeight();
    ImGui::GetWindowDrawList()->AddText(ImVec2(at.x, at.y + (52.0f - text_h) * 0.5f), ImGui::GetColorU32(ImGuiCol_Text), text);
    if (p.has_error) wrapped(p.error, theme.warn);
    ImGui::PopID();
  }
  // When the selected package is filtered out, the selection moves to the first listed one; with
  // nothing listed it stays where it was.
  if (first < 0) muted(tr("No matching packages."), theme);
  else if (!selected_listed) m->mods_selected_package = first;
  ImGui::EndChild();
}

// A provider without package_choice_get offers no choices for package options.
int32_t package_choice(const ModChoiceSource& s, int index, RecompLauncherCModChoice* out) {
  const RecompLauncherCModCallbacks* cb = s.mods;
  return cb->package_choice_get ? cb->package_choice_get(cb->user, s.package_id, s.option_id, index, out) : 0;
}

// Options come in provider order and a heading is drawn whenever the group changes, so a group
// split by another one gets two headings; an empty group is titled General.
void draw_package_options(LauncherModel* m, const RecompLauncherCModPackage& p, const LauncherTheme& theme) {
  const RecompLauncherCModCallbacks* cb = m->mods;
  if (!cb->package_option_get) return;
  std::string group;
  bool first = true;
  for (int i = 0; i < p.option_count; ++i) {
    RecompLauncherCModOption o{};
    if (!cb->package_option_get(cb->user, p.id, i, &o)) continue;
    // `first` forces a heading for the first option, whose group may equal the empty starting
    // string.
    if (first || group != o.group) {
      group = o.group;
      first = false;
      ImGui::TextColored(theme_color(theme.accent), "%s", o.group[0] ? o.group : tr("General"));
      ImGui::Separator();
    }
    // The option's index is its ID, since the provider's ids are never IDs.
    ImGui::PushID(i);
    ModChoiceSource source{cb, p.id, nullptr, o.id, package_choice};
    char value[128] = {};
    if (draw_mod_option_widget(o, source, value) && cb->set_package_option &&
        !cb->set_package_option(cb->user, p.id, o.id, value)) {
      report_failure(m);
    }
    ImGui::PopID();
  }
}

void draw_remove(LauncherModel* m, const RecompLauncherCModPackage& p) {
  const RecompLauncherCModCallbacks* cb = m->mods;
  if (!p.removable || !cb->remove_package) return;
  const char* title = tr("Remove mod package?");
  if (ImGui::Button(tr("Remove"))) ImGui::OpenPopup(title);
  // BeginPopupModal is called every frame; it returns false whenever the question is not open.
  if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  ImGui::Text(tr("Remove %s %s from this installation?"), p.name, p.version);
  if (ImGui::Button(tr("Cancel"), ImVec2(110, 0)) || dialog_cancel_pressed()) ImGui::CloseCurrentPopup();
  ImGui::SameLine();
  if (ImGui::Button(tr("Remove"), ImVec2(110, 0))) {
    // After a removal the selection steps back one index, never below 0; draw_package_list moves
    // it again if that index is not listed.
    if (cb->remove_package(cb->user, p.id, p.version)) m->mods_selected_package = std::max(0, m->mods_selected_package - 1);
    else report_failure(m);
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

void draw_versions(LauncherModel* m, const RecompLauncherCModPackage& p) {
  const RecompLauncherCModCallbacks* cb = m->mods;
  // Versions are offered only when the provider has all three version calls and more than one
  // version is installed.
  if (!cb->version_count || !cb->version_get || !cb->select_version) return;
  int n = cb->version_count(cb->user, p.id);
  if (n <= 1) return;
  ImGui::SetNextItemWidth(170);
  if (launcher_begin_combo("##mod_version", p.version)) {
    for (int i = 0; i < n; ++i) {
      RecompLauncherCModVersion v{};
      if (!cb->version_get(cb->user, p.id, i, &v)) continue;
      ImGui::PushID(i);
      ImVec2 at = ImGui::GetCursorScreenPos();
      // Choosing a version asks the provider to switch; a refusal is reported in the status line.
      if (ImGui::Selectable("##v", v.current != 0) && !cb->select_version(cb->user, p.id, v.text)) report_failure(m);
      ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), v.text);
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  // The tooltip follows the combo, the last item drawn.
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tr("Select an installed version (rollback)"));
}

void draw_package_detail(LauncherModel* m, bool features, const LauncherTheme& theme) {
  const RecompLauncherCModCallbacks* cb = m->mods;
  begin_nav_child("##mod_detail", ImVec2(0, 0), ImGuiChildFlags_Borders);
  RecompLauncherCModPackage p{};
  // mods_selected_package is a provider index; when the provider cannot return that package the
  // pane shows the hint instead of details.
  if (!cb->package_get(cb->user, m->mods_selected_package, &p)) {
    muted(tr("Install or select a package to configure it."), theme);
    ImGui::EndChild();
    return;
  }
  // Widgets are scoped by the package index, so per-field state keyed by ImGui ID is kept apart
  // between packages.
  ImGui::PushID(m->mods_selected_package);
  ImGui::TextColored(theme_color(theme.highlight), "%s", shown(p.name).c_str());
  ImGui::SameLine();
  muted(p.version, theme);
  if (p.author[0]) draw_linkified_mod_author(p.author, p.author_links, p.author_link_count, theme);
  if (p.description[0]) wrapped(p.description, theme.text);
  source_line(p.source_label, p.source_url, theme);
  if (p.license[0]) ImGui::TextColored(theme_color(theme.text_muted), tr("License: %s"), p.license);
  // In features mode no switch is drawn here, and package options are skipped further down.
  if (!features && cb->set_package_enabled) {
    bool on = p.enabled != 0;
    if (ImGui::Checkbox(tr("Enabled"), &on) && !cb->set_package_enabled(cb->user, p.id, on ? 1 : 0)) report_failure(m);
  }
  draw_versions(m, p);
  draw_remove(m, p);
  ImGui::Separator();
  if (!features) draw_package_options(m, p, theme);
  ImGui::PopID();
  ImGui::EndChild();
}

}  // namespace

void draw_mod_packages(LauncherModel* m, const LauncherTheme& theme) {
  const RecompLauncherCModCallbacks* cb = m->mods;
  // The page needs at least package_count and package_get; without them nothing is drawn, not even
  // the install button.
  if (!cb || !cb->package_count || !cb->package_get) return;
  bool features = features_mode(cb);
  char install[96];
  // The label joins the translated word with the provider's extension, for example "Install
  // .pyritepak".
  std::snprintf(install, sizeof install, "%s %s", tr("Install"), package_extension(cb).c_str());
  install_button(m, install);
  ImGui::SetNextItemWidth(300);
  ImGui::InputTextWithHint("##mod_search", tr("Search mods and options..."), m->mods_search, sizeof m->mods_search);
  launcher_item_label(ImGui::GetItemID(), tr("Search mods and options..."));
  if (m->mods_status[0]) {
    ImGui::SameLine();
    ImGui::TextColored(theme_color(theme.warn), "%s", m->mods_status);
  }
  draw_package_list(m, features, theme);
  ImGui::SameLine();
  draw_package_detail(m, features, theme);
}
