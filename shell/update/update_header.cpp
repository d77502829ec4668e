// The update button in the window's header, and the hand-over to the updater.
#include "shell/update/update.h"

#include "launcher/model/launcher_model.h"
#include "launcher/ui/launcher_imgui.h"
#include "launcher/ui/debug/launcher_item_hooks.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "platform/platform.h"
#include "shell/app/text_util.h"
#include "shell/setup/setup_page.h"

#include "imgui.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <string>
#include <vector>

namespace velm::update {

namespace {

const char kUpdaterFailed[] = "the updater couldn't start";

bool build_running() { return setup::page().job.running.load(); }

// The build tool is a program of a few MiB; anything past this is not it.
constexpr size_t kBuildToolCap = 256u << 20;

// The updater is a copy of the build tool (which the update replaces): read
// through the platform layer, written in one step and runnable.
bool copy_updater(const Layout& layout) {
  std::vector<uint8_t> tool;
  const PlatformRead read = platform_read_file(utf8(layout.build_tool), kBuildToolCap, &tool);
  if (!read.ok()) {
    std::fprintf(stderr, "[launcher] cannot read %s: %s\n", utf8(layout.build_tool).c_str(), read.reason.c_str());
    return false;
  }
  const std::string target = utf8(updater_path(layout));
  int error = 0;
  if (!platform_write_own_file(target, tool.data(), tool.size(), &error) ||
      !platform_make_executable(target, &error)) {
    std::fprintf(stderr, "[launcher] cannot write %s: %s\n", target.c_str(), platform_error_text(error).c_str());
    return false;
  }
  return true;
}

// The window closes as if the user closed it.
void close_window() {
  SDL_Event quit;
  SDL_zero(quit);
  quit.type = SDL_EVENT_QUIT;
  if (!SDL_PushEvent(&quit)) std::fprintf(stderr, "[launcher] quit event not queued: %s\n", SDL_GetError());
}

bool start_updater(const Layout& layout) {
  if (!copy_updater(layout)) return false;
  PlatformSpawn spawn;
  spawn.argv = apply_arguments(layout, platform_self_id());
  spawn.cwd = update_dir(layout).string();
  // Not a job: the updater must outlive the launcher it waits for. Its output
  // goes to a log of its own rather than to whoever watches the launcher's.
  spawn.output = PLATFORM_OUTPUT_FILE;
  // Started afresh (created or truncated) each time; what it grows to once
  // the launcher has gone is capped at the launcher's next start.
  spawn.output_path = apply_log_path(layout).string();
  PlatformProcess* updater = platform_process_start(spawn, nullptr);
  if (!updater) return false;
  platform_process_close(updater);
  return true;
}

}  // namespace

void apply_and_quit(State& s) {
  if (!start_updater(s.layout)) {
    s.state = kFailed;
    s.error = kUpdaterFailed;
    return;
  }
  s.state = kUpdating;
  // The updater waits for this process to end before it replaces any file.
  close_window();
}

std::string caption(const State& s) {
  switch (s.state) {
    case kDownloading:
      return (s.percent < 0 ? std::string("Downloading...") : "Downloading " + std::to_string(s.percent) + "%") +
             " - Cancel";
    case kFailed:
      return "Update Failed - Retry";
    case kAvailable:
      return "Update to " + s.latest;
    default:
      return "Updating...";
  }
}

std::string tooltip(const State& s, bool building) {
  if (s.state == kDownloading) return "Stops the download. The update stays on offer.";
  if (building) return "Wait for setup to finish";
  if (s.state == kFailed) return s.error;
  if (s.state == kAvailable) {
    return "Downloads version " + s.latest +
           " and restarts the launcher. Your save and settings stay as they are, and the game is built again.";
  }
  return {};
}

namespace {

const char kInstallTitle[] = "Install the update now?";

// Asked when Quit or PLAY meets a finished download that could not be
// handed over yet (a build was running). With `s.mutex` held.
void draw_install_question(State& s) {
  if (s.install_question) {
    ImGui::OpenPopup(kInstallTitle);
    s.install_question = false;
  }
  bool install = false, later = false;
  velm_ui_question(kInstallTitle,
                   "Version " + s.latest +
                       " is downloaded. Install it now? The launcher closes, puts the update in place and starts again; "
                       "a build that is running stops.",
                   "Install", "Later", &install, &later);
  if (install && s.state == kDownloaded) {
    apply_and_quit(s);
  } else if (later || install) {
    s.install_answered = true;  // the download waits for the next start's hand-over
    if (s.install_reason == 1 && g_velm_model) g_velm_model->requested_action = LAUNCHER_ACTION_PLAY;
    else close_window();
  }
}

// "The last update failed: …" in the warning colour, ending at `right`, with
// the whole reason and the log's place in its tooltip; a click puts it away.
// The text comes from the updater's log: drawn over the item, never its ID.
// With `s.mutex` held.
void draw_last_failure(State& s, float right, float top, float height) {
  const std::string text = "The last update failed: " + s.last_failure;
  const std::string shown = elide_right(text, 300.0f);  // leaves the title its room
  const ImVec2 size = ImGui::CalcTextSize(shown.c_str());
  const ImVec2 at(right - size.x, top + (height - size.y) * 0.5f);
  ImGui::SetCursorScreenPos(at);
  const bool pressed = ImGui::InvisibleButton("##velm_last_update_failed", size);
  launcher_item_label(ImGui::GetItemID(), "The last update failed", false);  // scripts find it by this
  ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(velm_ui_color(3)), shown.c_str());
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", (text + "\nIts log: " + s.last_failure_log).c_str());
  if (pressed) s.last_failure.clear();
}

}  // namespace

bool hold_close(int reason) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.mutex);
  if (s.state != kDownloaded || s.install_answered) return false;
  s.install_question = true;
  s.install_reason = reason;
  launcher_request_redraw();
  return true;
}

void draw_header(float right, float top, float height) {
  State& s = state();
  bool pressed = false, cancel = false;
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    draw_install_question(s);
    if (s.state == kNoUpdate) {
      if (!s.last_failure.empty()) draw_last_failure(s, right, top, height);
      return;
    }
    bool building = build_running();
    // A finished download waits for a running build before it hands over.
    if (s.state == kDownloaded && !building) apply_and_quit(s);

    // A long version ends in "…" rather than reach the title (the tooltip has it whole).
    std::string text = elide_right(caption(s), 240.0f);
    const bool downloading = s.state == kDownloading;
    bool enabled = downloading || ((s.state == kAvailable || s.state == kFailed) && !building);
    ImVec2 text_size = ImGui::CalcTextSize(text.c_str());
    ImVec2 size(text_size.x + height, height);
    ImVec2 at(right - size.x, top);
    ImGui::SetCursorScreenPos(at);
    ImGui::BeginDisabled(!enabled);
    ImGui::PushStyleColor(ImGuiCol_Text, velm_ui_color(s.state == kFailed ? 3 : 2));
    // A fixed ID after "###": the caption changes while the button stays the
    // same one. The caption holds only our texts and a version checked to be
    // dotted numbers, so it cannot carry "##" of its own.
    pressed = ImGui::Button((text + "###velm_update").c_str(), size);
    ImGui::PopStyleColor();
    ImGui::EndDisabled();
    std::string tip = tooltip(s, building);
    if (!tip.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
      ImGui::SetTooltip("%s", tip.c_str());
    }
    pressed = pressed && enabled;
    cancel = pressed && downloading;
  }
  if (cancel) cancel_download();
  else if (pressed) start_download();
}

}  // namespace velm::update
