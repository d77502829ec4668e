// Pieces the Mods page's parts share: the status line, links, the author
// line and the install button.
#include "launcher/ui/launcher_files.h"
#include "launcher/ui/launcher_i18n.h"
#include "launcher/ui/launcher_imgui_mods.h"
#include "launcher/ui/launcher_imgui_mods_internal.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/ui/recomp_emoji_sprites.h"
#include "launcher/model/launcher_model.h"
#include "launcher/host/launcher_text.h"

#include "imgui.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_misc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace mods_ui {

const char* tr(const char* text) { return launcher_i18n_text(text); }

// Writes mods_status, the Mods page's own line, not status_message, which the background check and
// PLAY use.
void set_status(LauncherModel* m, const char* text) { launcher_copy_text(m->mods_status, sizeof m->mods_status, text); }

// Handles a null provider and a missing last_error slot. An empty error text counts as none and
// gives the generic message.
void report_failure(LauncherModel* m) {
  const RecompLauncherCModCallbacks* cb = m->mods;
  const char* why = cb && cb->last_error ? cb->last_error(cb->user) : nullptr;
  set_status(m, why && *why ? why : tr("The mod operation failed."));
}

// All five slots are needed; without any one of them the Mods page shows packages only.
bool features_mode(const RecompLauncherCModCallbacks* cb) {
  return cb->feature_count && cb->feature_get && cb->option_get && cb->set_feature_enabled && cb->set_option;
}

std::string shown(const char* text) {
  // A glyph's code takes 4 bytes; the shortest sequence it stands for takes 3.
  std::string out(std::strlen(text) * 2 + 1, '\0');
  emoji_display(text, out.data(), out.size());
  // Trims the buffer to what emoji_display wrote up to the first NUL, so size() matches the text.
  out.resize(std::strlen(out.c_str()));
  return out;
}

void muted(const char* text, const LauncherTheme& theme) {
  ImGui::PushStyleColor(ImGuiCol_Text, theme_color(theme.text_muted));
  ImGui::TextUnformatted(shown(text).c_str());
  ImGui::PopStyleColor();
}

void wrapped(const char* text, const float colour[4]) {
  ImGui::PushStyleColor(ImGuiCol_Text, theme_color(colour));
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(shown(text).c_str());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

// A piece of text that opens `url` when clicked.
void link(const char* label, const char* url, const LauncherTheme& theme) {
  // The label is drawn as written, without shown(). The underline and hand cursor appear only
  // while hovered. A failed SDL_OpenURL is only logged to stderr with SDL's error text.
  ImGui::PushStyleColor(ImGuiCol_Text, theme_color(theme.accent));
  ImGui::TextUnformatted(label);
  ImGui::PopStyleColor();
  if (ImGui::IsItemHovered()) {
    ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(a.x, b.y), b, ImGui::GetColorU32(theme_color(theme.accent)));
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    ImGui::SetTooltip("%s", url);
  }
  if (ImGui::IsItemClicked() && !SDL_OpenURL(url)) std::fprintf(stderr, "[launcher] cannot open %s: %s\n", url, SDL_GetError());
}

namespace {

void muted_piece(const std::string& text, const LauncherTheme& theme) {
  // Empty pieces draw no item, and SameLine(0, 0) joins the next piece with no gap.
  if (text.empty()) return;
  muted(text.c_str(), theme);
  ImGui::SameLine(0, 0);
}

}  // namespace

void source_line(const char* label, const char* url, const LauncherTheme& theme) {
  // Nothing is drawn without a URL; an empty label falls back to "Project page".
  if (!url[0]) return;
  muted(tr("Source: "), theme);
  ImGui::SameLine(0, 0);
  link(label[0] ? label : tr("Project page"), url, theme);
}

namespace {

void install_chosen(void* user, const char* path) {
  LauncherModel* m = static_cast<LauncherModel*>(user);
  const RecompLauncherCModCallbacks* cb = m ? m->mods : nullptr;
  // A null path ends the pick with no status change, and so does a provider without
  // install_package.
  if (!path || !cb || !cb->install_package) return;
  if (cb->install_package(cb->user, path)) set_status(m, tr("Package installed. Changes apply when you press PLAY."));
  else report_failure(m);
}

}  // namespace

std::string package_extension(const RecompLauncherCModCallbacks* cb) {
  const char* ext = cb->package_extension ? cb->package_extension(cb->user) : nullptr;
  // Used when the slot is missing or returns an empty string.
  return ext && *ext ? ext : ".pyritepak";
}

void install_button(LauncherModel* m, const char* label) {
  const RecompLauncherCModCallbacks* cb = m->mods;
  if (!ImGui::Button(label)) return;
  // One pattern from the extension; for example ".zip" gives "*.zip".
  std::string pattern = "*" + package_extension(cb);
  const char* patterns[] = {pattern.c_str()};
  const char* desc = cb->package_filter_description ? cb->package_filter_description(cb->user) : nullptr;
  ui_pick_file(m, tr("Install Mod Package"), patterns, 1, desc && *desc ? desc : tr("Pyrite mod package (.pyritepak)"),
               install_chosen, m);
}

}  // namespace mods_ui

using namespace mods_ui;

void draw_linkified_mod_author(const char* author, const RecompLauncherCModAuthorLink* links, int count,
                               const LauncherTheme& theme) {
  // Repeatedly finds the earliest occurrence of any link name from `at` on, draws the plain text
  // before it muted, draws the link, and moves past the name. Example: "Ann and Bo" with links Bo
  // and Ann gives link Ann, " and ", link Bo.
  muted(tr("by: "), theme);
  ImGui::SameLine(0, 0);
  std::string text = author ? author : "";
  size_t at = 0;
  // At most 8 links are looked at; a negative count means none.
  count = std::clamp(count, 0, 8);
  while (at < text.size()) {
    size_t best = std::string::npos;
    int which = -1;
    for (int i = 0; links && i < count; ++i) {
      // Links with an empty name or URL are never matched.
      if (!links[i].name[0] || !links[i].url[0]) continue;
      size_t found = text.find(links[i].name, at);
      // npos is larger than any position found, so a name that is absent never wins. The strict
      // `<` gives a tie to the lower index.
      if (found < best) best = found, which = i;
    }
    if (which < 0) break;
    muted_piece(text.substr(at, best - at), theme);
    link(links[which].name, links[which].url, theme);
    ImGui::SameLine(0, 0);
    at = best + std::strlen(links[which].name);
  }
  muted_piece(text.substr(std::min(at, text.size())), theme);
  // Ends the chain of SameLine(0, 0) calls started by the pieces.
  ImGui::NewLine();
}
