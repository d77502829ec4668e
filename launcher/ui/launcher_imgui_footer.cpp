// The footer strip: the page's left control and PLAY, and what PLAY does.
#include "launcher/ui/launcher_i18n.h"
#include "launcher/ui/launcher_imgui.h"
#include "launcher/ui/launcher_imgui_internal.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model_content.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

// The control row starts 23.75 pixels below the footer's top, which clears the 1.5-pixel gradient
// rule drawn there by draw_footer.
constexpr float kRowOffset = 1.5f + 22.25f;
// Height shared by PLAY and the side button; draw_footer leaves the cursor at row_top + kRowH once
// the row is done.
constexpr float kRowH = 46.0f;
constexpr float kPlayW = 210.0f;
constexpr float kSideButtonW = 170.0f;

const char* tr(const char* text) { return launcher_i18n_text(text); }

void set_status(LauncherModel* m, const char* text) {
  launcher_copy_text(m->status_message, sizeof m->status_message, text);
}

// Both setup hooks must exist before the first is called; if either is absent, setup never blocks
// PLAY.
bool setup_needed() { return velm_setup_needed && velm_setup_page && velm_setup_needed(); }

// Falls back to "ROM" when the model's media noun is null or empty.
std::string noun(const LauncherModel* m) { return m->media_noun && *m->media_noun ? m->media_noun : "ROM"; }

// Checks the blockers in priority order and returns the first match; with no specific cause it
// ends on the invalid-media text. Formatted messages are cut to fit the 160-byte buffer.
std::string disabled_play_reason(const LauncherModel* m) {
  if (setup_needed()) return tr("Set up the game first");
  char text[160];
  const char* bios = m->content.bios_name;
  // A named BIOS gets a specific message; an unnamed one falls through to the generic BIOS text
  // below.
  if (launcher_model_bios_blocks_play(m) && bios && *bios) {
    std::snprintf(text, sizeof text, tr("Select the %s first"), bios);
    return text;
  }
  if (launcher_model_bios_blocks_play(m)) return tr("Select a valid BIOS first (or Use OpenBIOS when this build allows it).");
  if (!m->has_rom || std::strcmp(m->rom_size_text, "--") == 0) {
    std::snprintf(text, sizeof text, tr("Select a valid %s first"), noun(m).c_str());
    return text;
  }
  // Disc-based profiles also need disc_verdict to be exactly 1; any other value, including 0, asks
  // for a verified disc.
  if (m->profile && m->profile->uses_discs && m->content.disc_verdict != 1) {
    std::snprintf(text, sizeof text, tr("Select a verified %s first"), noun(m).c_str());
    return text;
  }
  if (m->prep_busy) return tr("Wait for the current setup job to finish");
  std::snprintf(text, sizeof text, tr("Select a valid %s first"), noun(m).c_str());
  return text;
}

// The question PLAY asks while a missing BIOS blocks it.
void draw_bios_prompt(LauncherModel* m) {
  // The model flag drives the prompt: the popup is opened on each frame the flag is set and the
  // popup is not already open.
  if (!m->content.bios_play_prompt) return;
  if (!ImGui::IsPopupOpen("##bios_prompt")) ImGui::OpenPopup("##bios_prompt");
  ImGui::SetNextWindowSize(ImVec2(460, 0));
  if (!ImGui::BeginPopupModal("##bios_prompt", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize)) return;
  const char* bios = m->content.bios_name && *m->content.bios_name ? m->content.bios_name : "BIOS";
  ImGui::PushTextWrapPos(0.0f);
  ImGui::Text(tr("The %s is missing. Select it in Settings > System, or:"), bios);
  ImGui::PopTextWrapPos();
  if (m->content.offer_openbios && ImGui::Button(tr("Use OpenBIOS"))) launcher_model_bios_play_use_openbios(m);
  if (launcher_model_bios_prepare_available(m)) {
    ImGui::SameLine();
    ImGui::BeginDisabled(!launcher_model_can_start_bios_regen(m));
    if (ImGui::Button(tr(launcher_model_bios_prepare_button(m)))) launcher_model_bios_play_generate(m);
    ImGui::EndDisabled();
  }
  ImGui::SameLine();
  if (ImGui::Button(tr("Cancel"))) launcher_model_bios_play_cancel(m);
  // Any of the buttons above may clear the flag in the model, so the popup closes in that same
  // frame.
  if (!m->content.bios_play_prompt) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

// View 0 gets the skip checkbox, centred vertically in the row (a 20-pixel frame sits 13 pixels
// down). View 1 gets Restore Defaults only when the model allows it. Other views draw nothing
// here.
void draw_left_control(LauncherModel* m, float x, float row_top) {
  if (m->view == 0) {
    float h = ImGui::GetFrameHeight();
    ImGui::SetCursorScreenPos(ImVec2(x, row_top + (kRowH - h) * 0.5f));
    bool skip = m->settings.skip_launcher != 0;
    // The checkbox edits a local copy, so the setting changes only through the model's request
    // call.
    if (ImGui::Checkbox(tr("Skip launcher on boot"), &skip)) launcher_model_request_skip_toggle(m);
  } else if (m->view == 1 && launcher_model_can_restore_defaults(m)) {
    ImGui::SetCursorScreenPos(ImVec2(x, row_top + 6.0f));
    if (ImGui::Button(tr("Restore Defaults"), ImVec2(150, 34))) launcher_model_request_restore_defaults(m);
  }
}

// Backspace or the pad's right face / Start button moves focus to PLAY. Not
// while a list or dialog is open, nor when it was in the frame before: ImGui
// closes a list on the pad's back button before the page is drawn.
bool focus_shortcut_pressed() {
  // Updated on every call before the early return, so the one-frame memory stays current even
  // while typing or an active item blocks the shortcut.
  static bool s_popup_before = false;
  const ImGuiIO& io = ImGui::GetIO();
  const bool popup = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
  const bool popup_before = s_popup_before;
  s_popup_before = popup;
  if (io.WantTextInput || ImGui::IsAnyItemActive() || popup || popup_before) return false;
  return ImGui::IsKeyPressed(ImGuiKey_Backspace, false) || ImGui::IsKeyPressed(ImGuiKey_GamepadFaceRight, false) ||
         ImGui::IsKeyPressed(ImGuiKey_GamepadStart, false);
}

// PLAY holds the default focus from the window's first frames, but ImGui only
// activates a focused control by Return once its focus cursor is shown, which
// a window that nobody has navigated yet does not do: Return presses PLAY then.
bool return_pressed_on_unshown_focus() {
  const ImGuiIO& io = ImGui::GetIO();
  // Once the nav cursor is visible, ImGui handles Return itself, so this yields false to avoid a
  // second press. It must run right after PLAY is submitted, because it checks the last item.
  if (GImGui->NavCursorVisible || !ImGui::IsItemFocused()) return false;
  if (io.WantTextInput || ImGui::IsAnyItemActive() || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) return false;
  return ImGui::IsKeyPressed(ImGuiKey_Enter, false) || ImGui::IsKeyPressed(ImGuiKey_KeypadEnter, false);
}

// A null or empty error text is replaced by a generic message before the switch to view 4.
void fail_commit(LauncherModel* m, const char* text) {
  set_status(m, text && *text ? text : "The mod operation failed.");
  launcher_model_set_view(m, 4);
}

// Synchronous path. If prepare_for_launch returns true, PLAY is requested with a cleared status.
// Otherwise the provider's last_error, when offered, becomes the status.
void prepare_directly(LauncherModel* m, const RecompLauncherCModCallbacks* mods, const char* game) {
  if (mods->prepare_for_launch(mods->user, game)) {
    set_status(m, "");
    m->requested_action = LAUNCHER_ACTION_PLAY;
    return;
  }
  fail_commit(m, mods->last_error ? mods->last_error(mods->user) : nullptr);
}

}  // namespace

void launcher_launch_commit(LauncherModel* m) {
  // A ROM patch is applied first, so the game and its mods see the patched ROM.
  // It is applied on the preparation worker with its progress shown; PLAY goes
  // on by itself when it is done (launcher_model_take_patch_play).
  if (launcher_model_rom_patch_waiting(m)) {
    if (!launcher_model_start_rom_patch(m, 1)) launcher_model_set_view(m, 4);  // the patch row says why
    return;
  }
  if (!launcher_model_prepare_rom_patch(m)) {
    launcher_model_set_view(m, 4);
    return;
  }
  // The mods prepare for the effective path, which is the one that follows any patching.
  std::string game = launcher_model_effective_rom_path(m);
  const RecompLauncherCModCallbacks* mods = m->mods;
  // With no mod provider or no prepare hook, PLAY is requested at once.
  if (!mods || !mods->prepare_for_launch) {
    set_status(m, "");
    m->requested_action = LAUNCHER_ACTION_PLAY;
    return;
  }
  LauncherModCommitJob* job = s_launch_commit;
  // Background preparation needs all three hooks; if any is missing, the direct call is used.
  bool background = mods->background_preparation && mods->prepared_check && mods->state_stamp;
  // The direct path is also taken with no job slot or with settings_preloaded set. It still waits
  // while a job is active.
  if (!job || m->settings_preloaded || !background) {
    if (job && job->active) return;
    prepare_directly(m, mods, game.c_str());
    return;
  }
  if (job->active) return;
  // Provider callbacks may throw, and any exception becomes the status message instead of leaving
  // the frame.
  try {
    job->last_stamp = mods->state_stamp(mods->user);
    job->last_provider = mods;
    job->last_game_file = game;
    job->last_valid = true;
    // A result of 1 means already prepared, so PLAY goes now. A result of 0 starts the background
    // job. Any other value is a failure.
    int state = mods->prepared_check(mods->user, game.c_str());
    if (state == 1) {
      set_status(m, "");
      m->requested_action = LAUNCHER_ACTION_PLAY;
    } else if (state == 0) {
      if (!launcher_commit_job_start(job, mods, game, true)) fail_commit(m, job->error_text);
    } else {
      fail_commit(m, mods->last_error ? mods->last_error(mods->user) : nullptr);
    }
  } catch (const std::exception& e) {
    fail_commit(m, e.what());
  } catch (...) {
    fail_commit(m, "The mod preparation callback raised an exception.");
  }
}

// A 1.5-pixel rule shades horizontally from a faint border colour at the left to the highlight
// colour at the right. The row follows: the left control, an optional side button, then PLAY.
void draw_footer(LauncherModel* m, float width) {
  const LauncherTheme& theme = *g_th;
  ImVec2 p = ImGui::GetCursorScreenPos();
  float w = ImGui::GetContentRegionAvail().x;
  const float* b = theme.border;
  const float* h = theme.highlight;
  ImGui::GetWindowDrawList()->AddRectFilledMultiColor(
      p, ImVec2(p.x + w, p.y + 1.5f), ImGui::GetColorU32(ImVec4(b[0], b[1], b[2], 0.2f * b[3])),
      ImGui::GetColorU32(ImVec4(h[0], h[1], h[2], 0.7f * h[3])), ImGui::GetColorU32(ImVec4(h[0], h[1], h[2], 0.7f * h[3])),
      ImGui::GetColorU32(ImVec4(b[0], b[1], b[2], 0.2f * b[3])));
  float row_top = p.y + kRowOffset;
  draw_left_control(m, p.x, row_top);

  // PLAY is right-aligned and the side button sits 12 pixels to its left. With w = 1000, PLAY
  // starts at p.x + 790 and the side button at p.x + 608.
  float play_x = p.x + w - kPlayW;
  // When settings_preloaded is set, the side slot is QUIT GAME and PLAY reads RESUME. Otherwise,
  // with netplay enabled on views 0–2, NETPLAY switches to view 3.
  if (m->settings_preloaded) {
    ImGui::SetCursorScreenPos(ImVec2(play_x - 12.0f - kSideButtonW, row_top));
    if (ImGui::Button(tr("QUIT GAME"), ImVec2(kSideButtonW, kRowH))) m->requested_action = LAUNCHER_ACTION_QUIT;
  } else if (m->netplay_enabled && (m->view == 0 || m->view == 1 || m->view == 2)) {
    ImGui::SetCursorScreenPos(ImVec2(play_x - 12.0f - kSideButtonW, row_top));
    if (ImGui::Button(tr("NETPLAY"), ImVec2(kSideButtonW, kRowH))) launcher_model_set_view(m, 3);
  }
  // A BIOS block keeps PLAY enabled, so a press opens the BIOS prompt instead of launching.
  // Pending setup disables PLAY outright.
  const bool bios_blocks = launcher_model_bios_blocks_play(m) && !setup_needed();
  bool enabled = (launcher_model_can_launch(m) && !setup_needed()) || bios_blocks;
  ImGui::SetCursorScreenPos(ImVec2(play_x, row_top));
  // Focus is requested before PLAY is submitted so that it lands on PLAY.
  if (focus_shortcut_pressed()) ImGui::SetKeyboardFocusHere();
  bool pressed = neon_cta("##play", tr(m->settings_preloaded ? "RESUME" : "PLAY"), ImVec2(kPlayW, kRowH), enabled, true);
  ImGui::SetItemDefaultFocus();
  if (enabled && !pressed && return_pressed_on_unshown_focus()) pressed = true;
  if (pressed && bios_blocks) launcher_model_bios_play_prompt(m);
  else if (pressed || launcher_model_take_patch_play(m)) launcher_launch_commit(m);
  if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    ImGui::SetTooltip("%s", disabled_play_reason(m).c_str());
  }
  draw_bios_prompt(m);
  if (m->prep_busy) draw_setup_progress_modal(m, theme);
  (void)width;
  // The Dummy submits an item after the cursor move, so the window's extent includes the full row.
  ImGui::SetCursorScreenPos(ImVec2(p.x, row_top + kRowH));
  ImGui::Dummy(ImVec2(0, 0));
}
