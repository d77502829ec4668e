// The first-run setup page: three steps (ROM, compiler, game), the Set Up
// button, the running panel while the build tool works, and the failure view.
#include "shell/setup/setup_page.h"
#include "shell/app/text_util.h"

#include "launcher/ui/launcher_files.h"
#include "launcher/ui/launcher_i18n.h"
#include "launcher/ui/launcher_imgui.h"
#include "launcher/ui/launcher_imgui_panels.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/model/launcher_model.h"
#include "platform/platform.h"
#include "shell/app/branding.h"

#include "imgui.h"

#include <SDL3/SDL_misc.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace velm::setup {

const char kWrongRomMessage[] = "That isn't Thimblewood: Larkmoor (USA, revision 1), the version this is made for.";

namespace {

namespace fs = std::filesystem;

const char* tr(const char* text) { return launcher_i18n_text(text); }

void muted_wrapped(const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, velm_ui_color(1));
  ImGui::TextWrapped("%s", text);
  ImGui::PopStyleColor();
}

void colored_wrapped(int role, const std::string& text) {
  ImGui::PushStyleColor(ImGuiCol_Text, velm_ui_color(role));
  ImGui::TextWrapped("%s", text.c_str());
  ImGui::PopStyleColor();
}

void apply_chosen_rom(const char* path) {
  velm_ui_set_rom(path);
  // A path the launcher could not take (too long) is not a wrong ROM: the
  // model says why it refused it.
  if (std::strcmp(velm_ui_rom(), path) != 0 && g_velm_model && g_velm_model->status_text[0]) {
    page().rom_error = g_velm_model->status_text;
    return;
  }
  page().rom_error = velm_ui_rom_ok() ? "" : kWrongRomMessage;
}

// Called once per request: from the desktop dialog at once, or from the
// built-in browser on a later frame; null when nothing was chosen.
void on_rom_picked(void*, const char* path) {
  if (path && *path) apply_chosen_rom(path);
}

void open_logs_folder(const Layout& layout) {
  std::error_code ec;
  fs::path logs = fs::absolute(layout.build_dir / "logs", ec);
  if (!ec) SDL_OpenURL(logs.string().c_str());
}

// Wrapped text that takes at most `max_lines` lines of the page; a longer
// text scrolls in a box of that height, so nothing the tool printed can push
// the page's buttons out of reach. Such a box (and the log's) holds only
// text, so it stays a plain child: keys and the pad enter it with Return or A
// and then scroll it.
void wrapped_at_most(const char* id, int role, const std::string& text, int max_lines) {
  float width = ImGui::GetContentRegionAvail().x;
  float line = ImGui::GetTextLineHeightWithSpacing();
  float height = ImGui::CalcTextSize(text.c_str(), text.c_str() + text.size(), false, width).y;
  if (height <= line * float(max_lines)) {
    colored_wrapped(role, text);
    return;
  }
  ImGui::BeginChild(id, ImVec2(0, line * float(max_lines)), ImGuiChildFlags_None);
  colored_wrapped(role, text);
  ImGui::EndChild();
}

void draw_failure(const BuildStatus& s) {
  wrapped_at_most("velm_setup_error", 3, "Setup stopped: " + s.error + ".", 4);
  if (s.log.empty()) return;
  ImGui::Dummy(ImVec2(0, 4));
  ImGui::BeginChild("velm_setup_log", ImVec2(0, 140), ImGuiChildFlags_Borders, ImGuiWindowFlags_HorizontalScrollbar);
  ImGui::PushStyleColor(ImGuiCol_Text, velm_ui_color(1));
  for (const std::string& line : s.log) ImGui::TextUnformatted(line.c_str(), line.c_str() + line.size());
  ImGui::PopStyleColor();
  // The box opens on the newest line, which is the one that tells most.
  static std::vector<std::string> s_shown;
  if (s_shown != s.log) {
    s_shown = s.log;
    ImGui::SetScrollHereY(1.0f);
  }
  ImGui::EndChild();
  ImGui::Dummy(ImVec2(0, 8));
}

void draw_idle_or_failed(SetupPage& p, const BuildStatus& s, bool rom_ok) {
  bool failed = s.state == kBuildFailed;
  if (failed) draw_failure(s);
  if (!s.note.empty()) muted_wrapped(s.note.c_str());
  ImGui::BeginDisabled(!rom_ok);
  if (ImGui::Button(tr(failed ? "Try Again" : "Set Up"), ImVec2(180, 38))) {
    p.job.start(p.layout, velm_ui_rom());
  }
  ImGui::EndDisabled();
  if (!rom_ok && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    ImGui::SetTooltip("%s", tr("Choose your ROM first"));
  }
  if (failed) {
    ImGui::SameLine();
    if (ImGui::Button(tr("Open the Logs"), ImVec2(180, 38))) open_logs_folder(p.layout);
  }
}

}  // namespace

SetupPage& page() {
  static SetupPage s_page;
  return s_page;
}

void take_result() {
  SetupPage& p = page();
  if (p.built || !p.layout.setup_enabled || p.job.state() != kBuildDone) return;
  write_built_marker(p.layout, p.version);
  p.built = true;
  // The game's own art replaces the stock pictures once it is built.
  show_rom_art(velm_ui_rom());
}

void finish_with_window() {
  page().job.stop();
  take_result();
}

bool needed() {
  // Polled every frame whatever the window shows, so a build that ends
  // while another page is on screen is still taken.
  take_result();
  const SetupPage& p = page();
  return p.layout.setup_enabled && !p.built;
}

bool write_built_marker(const Layout& layout, const std::string& version) {
  std::string text = version + "\n";
  return platform_write_file_atomic(utf8(layout.game_dir / "built.txt"), text.data(), text.size(), nullptr);
}

void choose_rom() {
  static const char* const kPatterns[] = {"*.nds"};
  // The desktop dialog when there is one, else the built-in browser.
  ui_pick_file(g_velm_model, "Choose your Thimblewood: Larkmoor ROM", kPatterns, 1, "DS ROMs", on_rom_picked,
               nullptr);
}

void dot(bool done) {
  float h = ImGui::GetTextLineHeight();
  ImVec2 pos = ImGui::GetCursorScreenPos();
  ImVec2 centre(pos.x + 0.3f * h + 2, pos.y + 0.5f * h + 3);
  float r = 0.3f * h;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (done) dl->AddCircleFilled(centre, r, ImGui::GetColorU32(velm_ui_color(2)));
  else dl->AddCircle(centre, r, ImGui::GetColorU32(velm_ui_color(1)), 0, 1.5f);
  ImGui::Dummy(ImVec2(2 * r + 4, h));
}

void draw_steps(bool rom_ok, bool compiler_ready, bool game_built) {
  if (!ImGui::BeginTable("velm_setup_steps", 3, ImGuiTableFlags_SizingStretchProp)) return;
  ImGui::TableSetupColumn("dot", ImGuiTableColumnFlags_WidthFixed, 24);
  ImGui::TableSetupColumn("what", ImGuiTableColumnFlags_WidthFixed, 150);
  ImGui::TableSetupColumn("detail", ImGuiTableColumnFlags_WidthStretch);

  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  dot(rom_ok);
  ImGui::TableNextColumn();
  ImGui::TextUnformatted(tr("Your ROM"));
  ImGui::TableNextColumn();
  if (rom_ok) {
    ImGui::TextUnformatted(utf8(path_of(velm_ui_rom()).filename()).c_str());
    ImGui::SameLine();
    ImGui::BeginDisabled(page().job.running.load());
    if (ImGui::SmallButton(tr("Change..."))) choose_rom();
    ImGui::EndDisabled();
  } else {
    muted_wrapped(tr("Thimblewood: Larkmoor (USA, revision 1), dumped from your own cartridge."));
    if (ImGui::Button(tr("Choose Your ROM..."))) choose_rom();
    if (!page().rom_error.empty()) colored_wrapped(3, page().rom_error);
  }

  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  dot(compiler_ready);
  ImGui::TableNextColumn();
  ImGui::TextUnformatted(tr("The compiler"));
  ImGui::TableNextColumn();
  if (compiler_ready) ImGui::TextUnformatted(tr("Ready"));
  else muted_wrapped(tr("Downloaded from w64devkit and SDL when you start (70 MB)."));

  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  dot(game_built);
  ImGui::TableNextColumn();
  ImGui::TextUnformatted(tr("The game"));
  ImGui::TableNextColumn();
  if (game_built) ImGui::TextUnformatted(tr("Built"));
  else muted_wrapped(tr("Built from your ROM on this PC: about 15 minutes on a recent one."));
  ImGui::EndTable();
}

void draw_running(const BuildStatus& s) {
  ImGui::TextUnformatted(s.step.c_str());
  char percent[16];
  std::snprintf(percent, sizeof percent, "%d%%", static_cast<int>(std::floor(100.0f * s.progress)));
  ImGui::PushStyleColor(ImGuiCol_PlotHistogram, theme_color(g_th->accent));
  ImGui::ProgressBar(s.progress, ImVec2(-1, 0), percent);
  ImGui::PopStyleColor();
  wrapped_at_most("velm_setup_running_line", 1, running_line(s), 3);
  ImGui::Dummy(ImVec2(0, 8));
  if (ImGui::Button(tr("Cancel"), ImVec2(140, 34)) && page().job.running.load()) page().job.cancel_run();
  ImGui::SameLine();
  muted_wrapped(tr("Leave the launcher open while it builds. You can carry on using your PC."));
}

void draw() {
  SetupPage& p = page();
  take_result();
  BuildStatus s = p.job.snapshot();
  if (s.state == kBuildRunning) launcher_request_redraw();  // the bar moves without input
  bool rom_ok = velm_ui_rom_ok();
  bool compiler_ready = path_exists(p.layout.pack_dir / "pack.txt");
  if (velm_ui_begin_card("velm_setup", 0, true)) {
    velm_ui_heading("SET UP THE GAME");
    muted_wrapped(tr("Larkmoor Native builds the game on your PC from your own copy of Thimblewood: Larkmoor. "
                     "It only does this once. Nothing from Nintendo is downloaded."));
    ImGui::Dummy(ImVec2(0, 10));
    draw_steps(rom_ok, compiler_ready, p.built);
    ImGui::Dummy(ImVec2(0, 14));
    if (s.state == kBuildRunning) draw_running(s);
    else draw_idle_or_failed(p, s, rom_ok);
  }
  velm_ui_end_card();
}

}  // namespace velm::setup
