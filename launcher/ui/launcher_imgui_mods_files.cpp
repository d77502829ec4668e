// The files a mod feature needs (the provider's resources): shown under
// "Files" in the detail pane, chosen with the pickers, and asked for when a
// feature that needs them is switched on.
#include "launcher/ui/launcher_files.h"
#include "launcher/ui/launcher_i18n.h"
#include "launcher/ui/launcher_imgui_mods.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/model/launcher_model.h"
#include "launcher/host/launcher_text.h"

#include "imgui.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_misc.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* tr(const char* text) { return launcher_i18n_text(text); }

// Handles a null provider. All three resource slots are needed, or the Files section and prompts
// are left out.
bool has_resource_slots(const RecompLauncherCModCallbacks* cb) {
  return cb && cb->resource_count && cb->resource_get && cb->set_resource_path;
}

// Only "directory" and "folder" open the folder picker; every other kind gets the file picker.
bool is_folder(const RecompLauncherCModResource& r) {
  return std::strcmp(r.kind, "directory") == 0 || std::strcmp(r.kind, "folder") == 0;
}

void set_status(LauncherModel* m, const char* text) { launcher_copy_text(m->mods_status, sizeof m->mods_status, text); }

// The format is a translated string with one %s; provider text goes in only as the argument, never
// as the format.
void set_status_with(LauncherModel* m, const char* format, const char* text) {
  char line[256];
  std::snprintf(line, sizeof line, format, text);
  set_status(m, line);
}

// The one pick under way: pickers answer once, maybe on a later frame.
struct ResourcePick {
  LauncherModel* model = nullptr;
  // Copied into strings so they outlive the resource record the pick started from.
  std::string id, label;
  bool prompting = false;  // go on to the next missing required file afterwards
  // Index to search from for the next missing required file when prompting.
  int next = 0;
};
// Only one pick exists at a time: starting another overwrites it, and the picker hands it back as
// `user`.
ResourcePick s_pick;

// Returns the first index at or after `start` (a negative start counts as 0) whose resource is
// required and has no path. Resources the provider fails to return are skipped.
bool find_missing_required(const RecompLauncherCModCallbacks* cb, int start, RecompLauncherCModResource* out, int* index) {
  int n = cb->resource_count(cb->user);
  for (int i = start < 0 ? 0 : start; i < n; ++i) {
    RecompLauncherCModResource r{};
    if (cb->resource_get(cb->user, i, &r) && r.required && !r.path[0]) {
      *out = r;
      *index = i;
      return true;
    }
  }
  return false;
}

void start_pick(LauncherModel* m, const RecompLauncherCModResource& r, bool prompting, int next);

void picked(void* user, const char* path) {
  ResourcePick& p = *static_cast<ResourcePick*>(user);
  LauncherModel* m = p.model;
  const RecompLauncherCModCallbacks* cb = m ? m->mods : nullptr;
  if (!has_resource_slots(cb)) return;
  // A null path ends the pick; only a prompt explains that the file is still needed.
  if (!path) {
    if (p.prompting) set_status_with(m, tr("%s not selected. Select it under Files before PLAY."), p.label.c_str());
    return;
  }
  // A rejected path reports the provider's reason and stops the prompt chain.
  if (!cb->set_resource_path(cb->user, p.id.c_str(), path)) {
    const char* why = cb->last_error ? cb->last_error(cb->user) : nullptr;
    set_status(m, why && *why ? why : tr("The mod operation failed."));
    return;
  }
  set_status_with(m, tr("%s verified. Changes apply on PLAY."), p.label.c_str());
  if (!p.prompting) return;
  RecompLauncherCModResource r{};
  int index = 0;
  // Example: resources 1 and 3 are required and missing. Prompting from 0 picks 1 with next 2;
  // success searches from 2, finds 3 with next 4, and then the chain ends.
  if (find_missing_required(cb, p.next, &r, &index)) start_pick(m, r, true, index + 1);
}

// Splits "*.bin, *.rom" into the picker's patterns.
std::vector<std::string> split_patterns(const char* text) {
  // Splits at commas, trims spaces at both ends and drops empty items. Example: " *.bin, ,*.rom"
  // gives "*.bin" and "*.rom".
  std::vector<std::string> out;
  std::string item;
  for (const char* c = text;; ++c) {
    if (*c == ',' || *c == '\0') {
      // When `a` is found the item has a non-space, so `b` is found too and b - a + 1 is its
      // trimmed length.
      size_t a = item.find_first_not_of(' '), b = item.find_last_not_of(' ');
      if (a != std::string::npos) out.push_back(item.substr(a, b - a + 1));
      item.clear();
      if (!*c) return out;
    } else {
      item += *c;
    }
  }
}

void start_pick(LauncherModel* m, const RecompLauncherCModResource& r, bool prompting, int next) {
  // The pick is recorded before the picker is opened, since the picker may answer at once or on a
  // later frame.
  s_pick.model = m;
  s_pick.id = r.id;
  s_pick.label = r.label;
  s_pick.prompting = prompting;
  s_pick.next = next;
  if (is_folder(r)) {
    ui_pick_folder(m, r.label, picked, &s_pick);
    return;
  }
  std::vector<std::string> patterns = split_patterns(r.patterns);
  std::vector<const char*> pointers;
  for (const std::string& p : patterns) pointers.push_back(p.c_str());
  ui_pick_file(m, r.label, pointers.data(), static_cast<int>(pointers.size()), r.filter_description, picked, &s_pick);
}

void open_folder(LauncherModel* m, const RecompLauncherCModResource& r) {
  char url[2048], error[256];
  // The path is turned into a URL first; either failure's reason, or success, goes to the status
  // line.
  if (!launcher_directory_url(r.path, url, sizeof url, error, sizeof error)) {
    set_status_with(m, tr("Could not open folder: %s"), error);
  } else if (!SDL_OpenURL(url)) {
    const char* why = SDL_GetError();
    set_status_with(m, tr("Could not open folder: %s"), why && *why ? why : tr("The system folder opener failed."));
  } else {
    set_status_with(m, tr("%s opened."), r.label);
  }
}

// Returns the text after the last '/' or '\\'. Example: "C:\\roms/a.bin" gives "a.bin"; a path
// ending in a separator gives an empty name.
const char* file_name_of(const char* path) {
  const char* name = path;
  for (const char* c = path; *c; ++c) {
    if (*c == '/' || *c == '\\') name = c + 1;
  }
  return name;
}

void draw_resource(LauncherModel* m, const RecompLauncherCModResource& r, const LauncherTheme& theme) {
  const RecompLauncherCModCallbacks* cb = m->mods;
  if (r.required) ImGui::TextUnformatted(r.label);
  else ImGui::Text("%s %s", r.label, tr("(optional)"));
  if (r.description[0]) ImGui::TextWrapped("%s", r.description);
  // Satisfied uses the highlight colour. Otherwise a required resource or one with a chosen path
  // uses the warning colour, and the rest are muted.
  const float* colour = r.satisfied ? theme.highlight : (r.required || r.path[0]) ? theme.warn : theme.text_muted;
  ImGui::TextColored(theme_color(colour), "%s", r.status[0] ? r.status : tr("Not selected"));
  if (r.path[0]) {
    ImGui::TextColored(theme_color(theme.text_muted), "%s", file_name_of(r.path));
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", r.path);
  }
  bool folder = is_folder(r);
  const char* choose = folder ? (r.path[0] ? "Change folder" : "Select folder") : (r.path[0] ? "Change file" : "Select file");
  // A button pick does not prompt for other files afterwards.
  if (ImGui::Button(tr(choose))) start_pick(m, r, false, 0);
  // Clearing is offered only for optional resources that have a path, and the "Open folder" button
  // only inside that branch.
  if (!r.required && r.path[0]) {
    ImGui::SameLine();
    if (ImGui::Button(tr("Clear selection"))) {
      // An empty path tells the provider to clear the selection.
      if (cb->set_resource_path(cb->user, r.id, "")) {
        set_status_with(m, tr("%s selection cleared. Changes apply on PLAY."), r.label);
      } else {
        const char* why = cb->last_error ? cb->last_error(cb->user) : nullptr;
        set_status(m, why && *why ? why : tr("The mod operation failed."));
      }
    }
    if (folder) {
      ImGui::SameLine();
      if (ImGui::Button(tr("Open folder"))) open_folder(m, r);
    }
  }
}

}  // namespace

// Draws nothing without the slots or with no resources. Each resource is keyed by its index, so
// identical button labels stay distinct.
void draw_mod_files(LauncherModel* m, const LauncherTheme& theme) {
  const RecompLauncherCModCallbacks* cb = m->mods;
  if (!has_resource_slots(cb)) return;
  int n = cb->resource_count(cb->user);
  if (n <= 0) return;
  ImGui::TextColored(theme_color(theme.accent), "%s", tr("Files"));
  for (int i = 0; i < n; ++i) {
    RecompLauncherCModResource r{};
    if (!cb->resource_get(cb->user, i, &r)) continue;
    ImGui::PushID(i);
    draw_resource(m, r, theme);
    ImGui::PopID();
  }
}

// Accepts a null model and starts the prompt chain at the first missing required file from `start`
// on.
void prompt_missing_mod_resources(LauncherModel* m, int start) {
  const RecompLauncherCModCallbacks* cb = m ? m->mods : nullptr;
  if (!has_resource_slots(cb)) return;
  RecompLauncherCModResource r{};
  int index = 0;
  if (find_missing_required(cb, start, &r, &index)) start_pick(m, r, true, index + 1);
}
