// The Mods page: the provider's features (searchable, grouped, with a detail
// pane), and the view that chooses between them and the packages.
//
// Index:
//   features page   list, detail, Disable all
//   the view
#include "launcher/ui/launcher_imgui_mods.h"
#include "launcher/ui/launcher_imgui_mods_internal.h"

#include "launcher/ui/launcher_files.h"
#include "launcher/ui/launcher_i18n.h"
#include "launcher/ui/launcher_imgui_panels.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/ui/debug/launcher_item_hooks.h"
#include "launcher/ui/launcher_mod_visibility.h"
#include "launcher/model/launcher_model.h"
#include "launcher/host/launcher_text.h"

#include "imgui.h"

#include <SDL3/SDL_misc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace mods_ui;

namespace {

// ---- features page -------------------------------------------------------------------

struct Item {
  // The provider's index is kept next to the copied feature. s_items is filtered and sorted, so
  // list positions differ from provider indices, and the selection and ImGui IDs use the index.
  RecompLauncherCModFeature feature;
  int index;
};

// Only collect_items writes it and draw_feature_list reads it, so collect_items has to run first
// in the same frame.
std::vector<Item> s_items;  // refilled every frame

// Only 1 and 2 get a tag. Any other value gives null, which callers treat as "show no mark and no
// note".
const char* stability_tag(int stability) {
  return stability == 1 ? "EXPERIMENTAL" : stability == 2 ? "DEVELOPER" : nullptr;
}

// Every value other than 1 gets the developer note, so callers ask for it only after stability_tag
// returned non-null.
const char* stability_note(int stability) {
  return stability == 1 ? "Works, but has not been validated on this game. Expect rough edges, and turn it off if "
                          "something looks wrong."
                        : "A work-in-progress instrument rather than a player feature. Released builds do not include "
                          "it -- you are seeing it because this is a local build.";
}

}  // namespace

// Reads each feature and skips the disabled and the concealed ones. It switches the rest off one
// by one and remembers each success. Example: A, B and C are on and B's switch fails. B's error is
// reported, A is switched back on, and C is never touched.
void mod_disable_all(LauncherModel* m) {
  const RecompLauncherCModCallbacks* cb = m->mods;
  std::vector<Item> switched;
  int n = cb->feature_count(cb->user);
  for (int i = 0; i < n; ++i) {
    Item item{RecompLauncherCModFeature{}, i};
    if (!cb->feature_get(cb->user, i, &item.feature)) {
      report_failure(m);
      return;
    }
    if (!item.feature.enabled || launcher_mod_feature_concealed(cb, &item.feature)) continue;
    if (!cb->set_feature_enabled(cb->user, item.feature.package_id, item.feature.id, 0)) {
      report_failure(m);  // the first failure's text, before any switch-back can replace it
      // The results of switching back on are not checked; the status keeps the first failure's
      // text.
      for (const Item& done : switched) cb->set_feature_enabled(cb->user, done.feature.package_id, done.feature.id, 1);
      return;
    }
    switched.push_back(item);
  }
  // Reached only when every switch-off succeeded.
  set_status(m, tr("All mod features disabled. Changes apply on PLAY."));
}

namespace {

// Collects what the list shows; returns how many features are listed at all.
int collect_items(LauncherModel* m, int* first_listed) {
  // `listed` counts every feature the provider lists, whatever the search says, while s_items gets
  // only the search matches. first_listed is the provider index of the first listed feature, or -1
  // when there is none.
  const RecompLauncherCModCallbacks* cb = m->mods;
  s_items.clear();
  int n = cb->feature_count(cb->user);
  int listed = 0;
  *first_listed = -1;
  for (int i = 0; i < n; ++i) {
    Item item{RecompLauncherCModFeature{}, i};
    if (!cb->feature_get(cb->user, i, &item.feature) || !launcher_mod_feature_listed(cb, &item.feature)) continue;
    // The post-increment compares the old count, so only the first listed feature sets
    // first_listed.
    if (listed++ == 0) *first_listed = i;
    if (mod_feature_text_matches(m->mods_search, item.feature)) s_items.push_back(item);
  }
  // Keeps the selection inside the provider's range. Example: with 5 features a selection of 9
  // becomes 4. With 0 features the range is 0..0.
  m->mods_selected_feature = std::clamp(m->mods_selected_feature, 0, std::max(n - 1, 0));
  // stable_sort keeps provider order among features that mod_feature_less treats as equal.
  // draw_feature_list starts a group at each change of category, so groups are only as contiguous
  // as this order makes them.
  std::stable_sort(s_items.begin(), s_items.end(),
                   [](const Item& a, const Item& b) { return mod_feature_less(a.feature, b.feature); });
  return listed;
}

// False when the provider cannot read the selected index or does not list that feature.
bool selection_listed(LauncherModel* m) {
  const RecompLauncherCModCallbacks* cb = m->mods;
  RecompLauncherCModFeature f{};
  return cb->feature_get(cb->user, m->mods_selected_feature, &f) && launcher_mod_feature_listed(cb, &f);
}

// Draws a "!" when the feature has a warning, with its notice on hover. Stability shows as a short
// EXP or DEV mark, with the full tag and note in the tooltip.
void draw_item_marks(const RecompLauncherCModFeature& f, const LauncherTheme& theme) {
  if (f.has_warning) {
    ImGui::SameLine();
    ImGui::TextColored(theme_color(theme.warn), "!");
    if (f.notice[0] && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", f.notice);
  }
  if (const char* tag = stability_tag(f.stability)) {
    ImGui::SameLine();
    ImGui::TextColored(theme_color(f.stability == 1 ? theme.warn : theme.highlight), "%s", f.stability == 1 ? "EXP" : "DEV");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s\n%s", tr(tag), tr(stability_note(f.stability)));
  }
}

void draw_item(LauncherModel* m, const Item& item, const LauncherTheme& theme) {
  const RecompLauncherCModCallbacks* cb = m->mods;
  const RecompLauncherCModFeature& f = item.feature;
  // The provider's texts are never IDs: "###" in them would make two items one.
  ImGui::PushID(item.index);
  bool on = f.enabled != 0;
  // The checkbox edits a local copy; the provider holds the real state, which is read back next
  // frame. After a successful switch-on, the user is asked for any missing required files,
  // starting at resource 0.
  if (ImGui::Checkbox("##enabled", &on)) {
    if (!cb->set_feature_enabled(cb->user, f.package_id, f.id, on ? 1 : 0)) report_failure(m);
    else if (on) prompt_missing_mod_resources(m, 0);
  }
  char switch_text[160];
  // The word comes from f.enabled as read before this frame's click. snprintf cuts a long name to
  // 160 bytes.
  std::snprintf(switch_text, sizeof switch_text, "%s %s", tr(f.enabled ? "Disable" : "Enable"), f.name);
  launcher_item_label(ImGui::GetItemID(), switch_text, false);  // scripts press the switch by its tooltip
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", switch_text);
  draw_item_marks(f, theme);
  ImGui::SameLine();
  char text[512];
  const char* package = f.package_name[0] ? f.package_name : f.package_id;
  // Two lines: the name, then the package name (or its ID when the name is empty) and the version.
  // Example: "Fog", "Pack", "1.2" gives "Fog\nPack  1.2"; without a version the gap is left out.
  std::snprintf(text, sizeof text, "%s\n%s%s%s", f.name, package, f.version[0] ? "  " : "", f.version);
  ImVec2 at = ImGui::GetCursorScreenPos();
  // The Selectable has an empty label, and the provider's text is drawn over it with the draw
  // list, so that text never becomes an ID.
  if (ImGui::Selectable("##pick", m->mods_selected_feature == item.index, 0, ImVec2(0, 44))) {
    m->mods_selected_feature = item.index;
  }
  launcher_item_label(ImGui::GetItemID(), f.name, false);
  float text_h = 2.0f * ImGui::GetTextLineHeight();
  // Centres the two lines in the 44-pixel row. Example: a line height of 16 gives text_h 32 and an
  // offset of (44 - 32) / 2 = 6.
  ImGui::GetWindowDrawList()->AddText(ImVec2(at.x, at.y + (44.0f - text_h) * 0.5f), ImGui::GetColorU32(ImGuiCol_Text), text);
  ImGui::PopID();
}

// Walks s_items in runs of equal category and gives each run a collapsing header, with the group's
// position as its ID. While searching, every header is forced open so no match stays hidden.
void draw_feature_list(LauncherModel* m, int listed, const LauncherTheme& theme) {
  begin_nav_child("##mod_feature_list", ImVec2(330, 0), ImGuiChildFlags_Borders);
  bool searching = m->mods_search[0] != '\0';
  size_t i = 0;
  for (int group = 0; i < s_items.size(); ++group) {
    const char* category = s_items[i].feature.category;
    size_t end = i;
    while (end < s_items.size() && std::strcmp(s_items[end].feature.category, category) == 0) ++end;
    ImGui::PushID(group);
    if (searching) ImGui::SetNextItemOpen(true);
    bool open = ImGui::TreeNodeEx("##group", ImGuiTreeNodeFlags_CollapsingHeader | ImGuiTreeNodeFlags_DefaultOpen, "%s",
                                  category[0] ? category : tr("General"));
    for (size_t k = i; open && k < end; ++k) draw_item(m, s_items[k], theme);
    ImGui::PopID();
    // Jumping to `end` means each item belongs to exactly one group and is drawn at most once.
    i = end;
  }
  // `listed` tells the two empty cases apart: nothing matched the search, or nothing is installed.
  if (s_items.empty()) muted(tr(listed > 0 ? "No matching features." : "No mod features installed."), theme);
  ImGui::EndChild();
}

void draw_author_and_source(const RecompLauncherCModFeature& f, const LauncherTheme& theme) {
  if (f.author[0]) draw_linkified_mod_author(f.author, f.author_links, f.author_link_count, theme);
  source_line(f.source_label, f.source_url, theme);
}

void draw_camera_section(LauncherModel* m, const RecompLauncherCModFeature& f, const LauncherTheme& theme) {
  // Only features marked as camera features get this section. The bindings button appears only
  // while the feature is enabled.
  if (!f.camera) return;
  ImGui::Separator();
  ImGui::TextColored(theme_color(theme.accent), "%s", tr("3D camera controls"));
  wrapped(tr(f.enabled ? "This mod adds live camera input. Review the current right-stick and keyboard bindings "
                         "before playing."
                       : "Enable this feature to expose its camera bindings on the Controller page."),
          theme.text_muted);
  if (f.enabled && ImGui::Button(tr("Review Camera Bindings"))) launcher_model_open_config(m, 0);
}

void draw_validation(const RecompLauncherCModCallbacks* cb, const LauncherTheme& theme) {
  // Both validation slots are optional. Entries the provider fails to return are skipped, and
  // severity 2 is shown in the warning colour.
  if (!cb->validation_count || !cb->validation_get) return;
  int n = cb->validation_count(cb->user);
  if (n <= 0) return;
  ImGui::TextColored(theme_color(theme.accent), "%s", tr("Validation"));
  ImGui::Separator();
  for (int i = 0; i < n; ++i) {
    RecompLauncherCModValidation v{};
    if (!cb->validation_get(cb->user, i, &v)) continue;
    wrapped(v.message, v.severity == 2 ? theme.warn : theme.text_muted);
    if (v.resource[0]) ImGui::TextColored(theme_color(theme.text_muted), tr("Resource: %s"), v.resource);
    if (v.involved_other[0]) {
      // The " / " separator appears only when `involved` itself is non-empty.
      ImGui::TextColored(theme_color(theme.text_muted), tr("Also involved: %s%s%s"), v.involved,
                         v.involved[0] ? " / " : "", v.involved_other);
    }
  }
}

// A heading is drawn for the first option and at every change of group from the option before.
// Example: groups "", "", "Audio" give "Configuration" once, then "Audio". A group that comes back
// after another one gets a second heading.
void draw_options(LauncherModel* m, const RecompLauncherCModFeature& f, const LauncherTheme& theme) {
  if (f.option_count <= 0) return;
  const RecompLauncherCModCallbacks* cb = m->mods;
  ImGui::Separator();
  std::string group;
  bool first = true;
  for (int i = 0; i < f.option_count; ++i) {
    RecompLauncherCModOption o{};
    if (!cb->option_get(cb->user, f.package_id, f.id, i, &o)) continue;
    if (first || group != o.group) {
      group = o.group;
      first = false;
      ImGui::TextColored(theme_color(theme.accent), "%s", o.group[0] ? o.group : tr("Configuration"));
      ImGui::Separator();
    }
    // Options are told apart by their index, so two options with the same label keep separate
    // widget state.
    ImGui::PushID(i);
    draw_mod_feature_option(m, f, o);
    ImGui::PopID();
  }
}

void draw_feature_detail(LauncherModel* m, int listed, const LauncherTheme& theme) {
  const RecompLauncherCModCallbacks* cb = m->mods;
  begin_nav_child("##mod_feature_detail", ImVec2(0, 0), ImGuiChildFlags_Borders);
  RecompLauncherCModFeature f{};
  // A placeholder is shown when nothing is listed, the selection cannot be read, or the selected
  // feature is hidden. This path also closes the child that begin_nav_child opened.
  if (listed == 0 || !cb->feature_get(cb->user, m->mods_selected_feature, &f) || !launcher_mod_feature_listed(cb, &f)) {
    muted(tr("Install or select a feature to configure it."), theme);
    ImGui::EndChild();
    return;
  }
  // Widget state is keyed by the selected feature's index, so switching features does not carry a
  // text field's edit over.
  ImGui::PushID(m->mods_selected_feature);
  ImGui::TextColored(theme_color(theme.highlight), "%s", shown(f.name).c_str());
  if (const char* tag = stability_tag(f.stability)) {
    ImGui::SameLine();
    ImGui::TextColored(theme_color(f.stability == 1 ? theme.warn : theme.highlight), "%s", tr(tag));
  }
  if (f.category[0]) {
    ImGui::SameLine();
    muted(f.category, theme);
  }
  ImGui::TextColored(theme_color(theme.text_muted), "%s %s%s%s", tr("From"), f.package_name[0] ? f.package_name : f.package_id,
                     f.version[0] ? " " : "", f.version);
  draw_author_and_source(f, theme);
  if (stability_tag(f.stability)) wrapped(tr(stability_note(f.stability)), f.stability == 1 ? theme.warn : theme.highlight);
  if (f.description[0]) wrapped(f.description, theme.text);
  draw_camera_section(m, f, theme);
  draw_mod_files(m, theme);
  if (f.notice[0]) wrapped(f.notice, f.has_warning ? theme.warn : theme.text_muted);
  draw_validation(cb, theme);
  draw_options(m, f, theme);
  ImGui::PopID();
  ImGui::EndChild();
}

void status_line(const LauncherModel* m, const LauncherTheme& theme) {
  if (m->mods_status[0]) wrapped(m->mods_status, theme.warn);
}

}  // namespace

// Draws the toolbar, collects the items, repairs the selection, then draws the list and the detail
// pane side by side. A hidden selection moves to the first search match, or else to the first
// listed feature. A listed selection stays even when the search filters it out.
void draw_mod_features(LauncherModel* m, const LauncherTheme& theme) {
  const RecompLauncherCModCallbacks* cb = m->mods;
  if (!cb || !features_mode(cb)) return;
  std::string install = std::string(tr("Install")) + " " + package_extension(cb);
  install_button(m, install.c_str());
  ImGui::SameLine();
  // The tooltip belongs to the button because it is checked right after it.
  if (ImGui::Button(tr("Disable all"))) mod_disable_all(m);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tr("Disable every installed mod feature"));
  ImGui::SameLine();
  ImGui::SetNextItemWidth(300);
  ImGui::InputTextWithHint("##mod_search", tr("Search features, groups, packages..."), m->mods_search, sizeof m->mods_search);
  launcher_item_label(ImGui::GetItemID(), tr("Search features, groups, packages..."));
  status_line(m, theme);
  int first_listed = -1;
  int listed = collect_items(m, &first_listed);
  if (!selection_listed(m)) {
    if (!s_items.empty()) m->mods_selected_feature = s_items.front().index;
    else if (first_listed >= 0) m->mods_selected_feature = first_listed;
  }
  draw_feature_list(m, listed, theme);
  ImGui::SameLine();
  draw_feature_detail(m, listed, theme);
}

// ---- the view ---------------------------------------------------------------------------------

namespace {

// The count slot is optional. A provider heading gets the count appended; otherwise the text is
// singular for 1 and plural otherwise. With more than 3 failures the header starts folded.
void draw_failed_packages(const RecompLauncherCModCallbacks* cb, const LauncherTheme& theme) {
  int failed = cb->failed_package_count ? cb->failed_package_count(cb->user) : 0;
  if (failed <= 0) return;
  char header[160];
  if (cb->failed_heading) {
    std::snprintf(header, sizeof header, "%s (%d)", cb->failed_heading, failed);
  } else {
    std::snprintf(header, sizeof header,
                  failed == 1 ? tr("%d mod package could not be loaded") : tr("%d mod packages could not be loaded"),
                  failed);
  }
  // A long list starts folded, so it does not push the mods themselves away.
  const ImGuiTreeNodeFlags open = failed <= 3 ? ImGuiTreeNodeFlags_DefaultOpen : 0;
  // A folded header returns here, so the separator below is drawn only while it is open.
  if (!ImGui::TreeNodeEx("##failed", ImGuiTreeNodeFlags_CollapsingHeader | open, "%s", header)) return;
  muted(cb->failed_hint ? cb->failed_hint
                        : tr("These are not installed. Fix the manifest and restart, or run: pyritepak validate <path>"),
        theme);
  for (int i = 0; i < failed; ++i) {
    RecompLauncherCModFailure f{};
    // Without failed_package_get, only the heading and hint are drawn.
    if (!cb->failed_package_get || !cb->failed_package_get(cb->user, i, &f)) continue;
    ImGui::TextColored(theme_color(theme.warn), "%s", f.name);
    if (f.reason[0]) wrapped(f.reason, theme.text);
  }
  ImGui::Separator();
}

}  // namespace

// status_message is drawn first and the ROM-patch row even without a provider. The
// Features/Installed packages choice exists only in features mode.
void draw_mods_page(LauncherModel* m, const LauncherTheme& theme) {
  const RecompLauncherCModCallbacks* cb = m->mods;
  // Why PLAY or a background preparation sent the user here.
  if (m->status_message[0]) wrapped(m->status_message, theme.warn);
  draw_rom_patch_row(m, theme);
  if (!cb) return;
  draw_failed_packages(cb, theme);
  bool features = features_mode(cb);
  if (features) {
    if (ImGui::RadioButton(tr("Features"), m->mods_page == 0)) m->mods_page = 0;
    ImGui::SameLine();
    if (ImGui::RadioButton(tr("Installed packages"), m->mods_page == 1)) m->mods_page = 1;
  }
  // Outside features mode mods_page is ignored and the packages page is always drawn.
  if (features && m->mods_page == 0) draw_mod_features(m, theme);
  else draw_mod_packages(m, theme);
}
