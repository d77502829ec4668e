// The window's frame loop: Dear ImGui set-up, pictures and fonts, events,
// one frame after another (the mod-preparation worker it runs is
// launcher_imgui_mod_job.cpp).
//
// Index:
//   assets and textures
//   event routing
//   frame
//   launcher_backend_run
#include "launcher/ui/launcher_imgui.h"

#include "launcher/input/launcher_binds.h"
#include "launcher/host/launcher_boot_timing.h"
#include "launcher/ui/debug/launcher_debug.h"
#include "launcher/ui/debug/launcher_debug_pads.h"
#include "launcher/ui/launcher_file_browser.h"
#include "launcher/ui/launcher_i18n.h"
#include "launcher/ui/launcher_imgui_controller.h"
#include "launcher/ui/launcher_imgui_internal.h"
#include "launcher/host/launcher_assets.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/input/launcher_input.h"
#include "launcher/ui/debug/launcher_item_hooks.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model_content.h"
#include "launcher/ui/recomp_emoji.h"
#include "launcher/ui/recomp_emoji_sprites.h"
#include "launcher/host/launcher_platform_sdl3.h"
#include "platform/platform.h"

#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "imgui_impl_sdl3.h"

#include <SDL3/SDL.h>
#include <SDL3/SDL_opengl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

// ---- assets and textures ----------------------------------------------------

LauncherTexture g_boxart, g_pad, g_pad_analog, g_pad_digital, g_brand, g_wordmark;
LauncherTexture g_verdict_ok, g_verdict_warn, g_verdict_bad, g_verdict_none, g_memcard;
LauncherPadInfo g_pads[LAUNCHER_MAX_PADS];
int g_pad_count = 0;

namespace {
// Set by pages and by worker threads (build, update download), read by the
// frame loop: atomic so any thread may ask.
std::atomic<bool> s_redraw_requested{false};
}

void launcher_request_redraw() { s_redraw_requested.store(true); }

namespace {

constexpr int kColorKeyTolerance = 24;

bool readable(const std::string& path) {
  std::string nothing;
  return platform_read_file_range(path, 0, 0, &nothing).ok();
}

std::string img(const char* name) { return launcher_asset_path((std::string("assets/img/") + name).c_str()); }

// A 32-bit TGA brings its own alpha; anything else is keyed on its corner colour.
LauncherTexture load_pad_picture(const std::string& path) {
  std::string header;
  const bool tga32 = platform_read_file_range(path, 0, 18, &header).ok() && header.size() == 18 && header[16] == 32;
  return tga32 ? launcher_texture_load(path.c_str())
               : launcher_texture_load_colorkey(path.c_str(), kColorKeyTolerance);
}

void load_textures(const LauncherModel* model) {
  const SystemProfile* profile = model->profile;
  g_boxart = launcher_texture_load((model->box_art_path && *model->box_art_path)
                                       ? launcher_asset_path(model->box_art_path).c_str()
                                       : img("boxart.tga").c_str());
  g_pad = load_pad_picture(img(profile && profile->pad_image ? profile->pad_image : "pad.tga"));
  if (!g_pad.id && profile && profile->pad_image) g_pad = load_pad_picture(img("pad.tga"));
  if (profile && profile->pad_image_analog) g_pad_analog = load_pad_picture(img(profile->pad_image_analog));
  if (profile && profile->pad_image_digital) g_pad_digital = load_pad_picture(img(profile->pad_image_digital));
  const char* brand = std::getenv("VELM_LAUNCHER_BRAND");
  if (brand && *brand) g_brand = launcher_texture_load(brand);
  if (!g_brand.id && profile && profile->brand_image) g_brand = launcher_texture_load(img(profile->brand_image).c_str());
  if (!g_brand.id) g_brand = launcher_texture_load(img("brand_mark.tga").c_str());
  if (profile && profile->wordmark_image) g_wordmark = launcher_texture_load(img(profile->wordmark_image).c_str());
  g_verdict_ok = launcher_texture_load(img("verdict_ok.tga").c_str());
  g_verdict_warn = launcher_texture_load(img("verdict_warn.tga").c_str());
  g_verdict_bad = launcher_texture_load(img("verdict_bad.tga").c_str());
  g_verdict_none = launcher_texture_load(img("verdict_none.tga").c_str());
  g_memcard = launcher_texture_load(img("memcard.tga").c_str());
  // Only the sheet's size is read here; its pixels wait for the first flag.
  if (!recomp_emoji_flags_load(img("flags.png").c_str())) {
    std::fprintf(stderr, "[vk] no flag sheet at assets/img/flags.png; flags fall back to the emoji provider\n");
  }
}

void free_textures() {
  for (LauncherTexture* t : {&g_boxart, &g_pad, &g_pad_analog, &g_pad_digital, &g_brand, &g_wordmark,
                             &g_verdict_ok, &g_verdict_warn, &g_verdict_bad, &g_verdict_none, &g_memcard}) {
    launcher_texture_free(t);
    *t = LauncherTexture{};
  }
  launcher_background_free();
}

struct FontFiles {
  std::string main, japanese, symbols, emoji;
};

FontFiles choose_fonts() {
  FontFiles f;
  f.main = launcher_asset_path("assets/fonts/launcher.ttf");
  if (!readable(f.main)) f.main = launcher_asset_path("assets/fonts/LatoLatin-Regular.ttf");
  f.japanese = launcher_asset_path("assets/fonts/NotoSansJP-Subset.ttf");
  f.symbols = launcher_asset_path("assets/fonts/NotoSansSymbols2-Regular.ttf");
  f.emoji = launcher_asset_path("assets/fonts/OpenMoji-black-glyf.ttf");
  return f;
}

}  // namespace

// ---- event routing ----------------------------------------------------------

namespace {

void set_status(LauncherModel* model, const char* text) {
  launcher_copy_text(model->status_message, sizeof model->status_message, text);
}

bool capture_active(const LauncherModel* m) {
  return m->capturing || m->hotkey_capture || m->camera_capture;
}

void scale_mouse_event(SDL_Event* e, float ratio) {
  switch (e->type) {
    case SDL_EVENT_MOUSE_MOTION:
      e->motion.x /= ratio, e->motion.y /= ratio, e->motion.xrel /= ratio, e->motion.yrel /= ratio;
      break;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
      e->button.x /= ratio, e->button.y /= ratio;
      break;
    case SDL_EVENT_MOUSE_WHEEL:
      e->wheel.mouse_x /= ratio, e->wheel.mouse_y /= ratio;
      break;
    default:
      break;
  }
}

void cancel_every_capture(LauncherModel* m) {
  launcher_model_cancel_capture(m);
  launcher_model_cancel_hk_capture(m);
  launcher_model_cancel_camera_capture(m);
}

constexpr int kAxisThreshold = 20000;

// With host-owned bindings the settings record takes the key; otherwise the
// profile's binding store does.
void store_captured_key(LauncherModel* m, int code) {
  if (m->record_bindings || m->assist_capture) launcher_model_set_captured_key(m, code);
  else launcher_binds_set_button_slot(m, m->config_tab + 1, m->capture_index, m->capture_slot, code);
}

void store_captured_pad(LauncherModel* m, int code) {
  if (m->record_bindings || m->assist_capture) launcher_model_set_captured_pad(m, code);
  else launcher_binds_set_pad_button(m, m->config_tab + 1, m->capture_index, code);
}

// A completed capture ends, or moves on during a map-all run.
void end_capture(LauncherModel* m) {
  if (m->map_all) launcher_model_map_all_advance(m);
  else launcher_model_cancel_capture(m);
}

// While a capture waits for the pad to be let go, presses are not taken;
// the frame loop clears the wait once the tab's pad is at rest.
bool pad_released(const LauncherModel* m) { return !m->wait_release; }

void check_pad_released(LauncherModel* m) {
  if (!m->capturing || !m->wait_release) return;
  const int player = m->config_tab < 0 ? 0 : (m->config_tab > 7 ? 7 : m->config_tab);
  if (launcher_input_gamepad_at_rest(static_cast<uint32_t>(m->pad_instance[player]))) m->wait_release = false;
}

// A capture takes key and pad presses before the interface sees them.
// Returns true when the event was consumed.
bool route_to_capture(LauncherModel* m, const SDL_Event& e) {
  // Auto Map runs between captures too (while the pad is let go): Escape
  // stops it in every state, before ImGui could take the key.
  const bool escape = e.type == SDL_EVENT_KEY_DOWN && e.key.scancode == SDL_SCANCODE_ESCAPE;
  if (escape && launcher_auto_map_player() >= 0) {
    cancel_every_capture(m);
    launcher_auto_map_stop();
    return true;
  }
  if (!capture_active(m)) return false;
  if (e.type == SDL_EVENT_KEY_DOWN) {
    if (e.key.scancode == SDL_SCANCODE_ESCAPE) {
      cancel_every_capture(m);
      launcher_auto_map_stop();  // or the page would arm the next control at once
    } else if (e.key.scancode == SDL_SCANCODE_BACKSPACE) {
      if (e.key.repeat) return true;
      if (m->capturing && !m->capture_pad) store_captured_key(m, 0);
      if (m->capture_pad) store_captured_pad(m, 0);
      if (m->hotkey_capture) launcher_binds_set_hotkey(m, m->hotkey_index, 0, 0);
      launcher_model_cancel_capture(m);
      launcher_model_cancel_hk_capture(m);
    } else if (m->hotkey_capture) {
      // Modifier keys alone do not make a hotkey.
      if (e.key.scancode >= SDL_SCANCODE_LCTRL && e.key.scancode <= SDL_SCANCODE_RGUI) return true;
      launcher_binds_set_hotkey(m, m->hotkey_index, static_cast<int>(e.key.key), static_cast<int>(e.key.mod));
      launcher_model_cancel_hk_capture(m);
    } else if (m->capturing && !m->capture_pad) {
      store_captured_key(m, static_cast<int>(e.key.scancode));
      end_capture(m);
    }
    return true;
  }
  if (m->capturing && m->capture_pad) {
    const bool button = e.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN;
    const bool axis = e.type == SDL_EVENT_GAMEPAD_AXIS_MOTION &&
                      (e.gaxis.value >= kAxisThreshold || e.gaxis.value <= -kAxisThreshold);
    if (!button && !axis) return false;
    if (!pad_released(m)) return true;
    store_captured_pad(m, button ? e.gbutton.button + 1 : 100 + 2 * e.gaxis.axis + (e.gaxis.value > 0 ? 1 : 0));
    end_capture(m);
    return true;
  }
  return false;
}

// Whether a button, stick or trigger of a connected pad is held now.
bool gamepad_held() {
  for (int i = 0; i < g_pad_count; ++i) {
    if (!launcher_input_gamepad_at_rest(g_pads[i].id)) return true;
  }
  return false;
}

struct LoopState {
  LauncherPlatform* platform = nullptr;
  LauncherModel* model = nullptr;
  const LauncherTheme* theme = nullptr;
  LauncherModCommitJob job;
  bool pad_nav_armed = false;
  bool pad_nav_after_capture = false;  // a capture ended and the pad has not been let go since
  float font_scale = 0.0f;
  bool first_swap_done = false;
  int quiet_frames = 0;
  FontFiles fonts;
  LauncherPageWatch pages;
  Uint64 prep_stop_deadline = 0;  // a close waits for the preparation until then
};

bool still_running(const LoopState& s) {
  if (s.job.active) return true;
  return s.model->requested_action == LAUNCHER_ACTION_NONE && !s.platform->close_requested;
}

// What the window shows from the next frame on: no page while mods are
// prepared or once the loop is ending. Whatever the page being left armed
// ends here, before another event can reach it.
void watch_page(LoopState& s) {
  bool none = s.job.active || !still_running(s);
  launcher_page_watch(&s.pages, s.model, none ? LAUNCHER_PAGE_NONE : launcher_shown_page(s.model));
}

// Files the stores found but could not read go to the status line once, as
// soon as one is found (at the window's start, or when a store first loads).
void show_unreadable_files(LoopState& s) {
  const int shown = s.model->files_reported;
  launcher_model_show_unreadable_files(s.model);
  if (s.model->files_reported != shown) launcher_request_redraw();
}

// A close while a preparation runs asks it to stop and keeps drawing while it
// does; the window closes when it has stopped or after kPrepStopWaitMs, and a
// job still running then ends by itself. A second close does not wait.
constexpr Uint64 kPrepStopWaitMs = 5000;

bool stop_preparation_first(LoopState& s) {
  if (!s.model->prep_busy || s.prep_stop_deadline != 0) return false;
  launcher_model_prepare_cancel(s.model);
  s.prep_stop_deadline = SDL_GetTicks() + kPrepStopWaitMs;
  return true;
}

void close_when_preparation_stopped(LoopState& s) {
  if (s.prep_stop_deadline == 0) return;
  if (!s.model->prep_busy || SDL_GetTicks() >= s.prep_stop_deadline) s.platform->close_requested = 1;
}

void route_event(LoopState& s, SDL_Event& e) {
  LauncherPlatform* p = s.platform;
  if (p->coord_ratio != 1.0f) scale_mouse_event(&e, p->coord_ratio);
  bool closing = e.type == SDL_EVENT_QUIT ||
                 (e.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED && e.window.windowID == SDL_GetWindowID(p->window));
  if (closing && velm_hold_close && velm_hold_close(0)) return;  // the shell asks first
  if (closing && stop_preparation_first(s)) return;
  if (closing) {
    if (s.job.active) s.job.close_when_done = true;
    else p->close_requested = 1;
    if (!capture_active(s.model)) ImGui_ImplSDL3_ProcessEvent(&e);
    watch_page(s);  // keys queued behind the close find no capture
    return;
  }
  // Injected key presses carry no window; they are meant for this one.
  if ((e.type == SDL_EVENT_KEY_DOWN || e.type == SDL_EVENT_KEY_UP) && e.key.windowID == 0) {
    e.key.windowID = SDL_GetWindowID(p->window);
  }
  if (route_to_capture(s.model, e)) return;
  if (e.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN || e.type == SDL_EVENT_JOYSTICK_BUTTON_DOWN) s.pad_nav_armed = true;
  ImGui_ImplSDL3_ProcessEvent(&e);
}

// Returns whether anything arrived.
bool pump_events(LoopState& s) {
  SDL_Event e;
  if (!SDL_WaitEventTimeout(&e, 16)) return false;
  route_event(s, e);
  while (SDL_PollEvent(&e)) route_event(s, e);
  return true;
}

// A window that nothing touches does not change: after a few settling frames
// (hover and layout need two or three) the loop only waits for events. A
// script, a preparation, a page that asked for it, or any event draws again.
constexpr int kSettleFrames = 3;

bool frame_needed(LoopState& s, bool had_events) {
  if (had_events) s.quiet_frames = 0;
  // Taken and cleared in one step, so a request made meanwhile is not lost.
  bool requested = s_redraw_requested.exchange(false);
  const bool script = launcher_debug_wants_frame();  // every turn: an idle script's wait counts turns
  bool busy = s.job.active || s.model->prep_busy || recomp_emoji_atlas_dirty() || script ||
              requested || s.platform->ui_scale != s.font_scale;
  if (busy) s.quiet_frames = 0;
  return s.quiet_frames++ < kSettleFrames;
}

// ---- frame ------------------------------------------------------------------

void rebuild_fonts_if_needed(LoopState& s) {
  if (s.font_scale == s.platform->ui_scale && !recomp_emoji_atlas_dirty()) return;
  s.font_scale = s.platform->ui_scale;
  apply_scale(*s.theme, s.font_scale, s.fonts.main.c_str(), s.fonts.japanese.c_str(), s.fonts.symbols.c_str(),
              s.fonts.emoji.c_str());
  if (!s.first_swap_done) launcher_boot_timing_mark("vk:fonts_built");
}

// When SDL does not scale window coordinates itself, ImGui works in logical
// units and renders them at ui_scale pixels each.
void apply_logical_display(LauncherPlatform* p) {
  if (p->coord_ratio == 1.0f || p->logical_w <= 0 || p->logical_h <= 0) return;
  ImGuiIO& io = ImGui::GetIO();
  if (SDL_GetWindowFlags(p->window) & SDL_WINDOW_MINIMIZED) {
    io.DisplaySize = ImVec2(0, 0);
    return;
  }
  io.DisplaySize = ImVec2(static_cast<float>(p->logical_w), static_cast<float>(p->logical_h));
  io.DisplayFramebufferScale = ImVec2(p->ui_scale, p->ui_scale);
  const char* driver = SDL_GetCurrentVideoDriver();
  bool global_mouse = driver && (std::strncmp(driver, "windows", 7) == 0 || std::strncmp(driver, "cocoa", 5) == 0 ||
                                 std::strncmp(driver, "x11", 3) == 0 || std::strncmp(driver, "DIVE", 4) == 0 ||
                                 std::strncmp(driver, "VMAN", 4) == 0);
  if (global_mouse && (SDL_GetWindowFlags(p->window) & SDL_WINDOW_INPUT_FOCUS)) {
    float gx = 0, gy = 0;
    int wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(p->window, &wx, &wy);
    io.AddMousePosEvent((gx - wx) / p->coord_ratio, (gy - wy) / p->coord_ratio);
  }
}

void draw_preparing_dialog(LoopState& s) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  draw_crt_background(vp->Pos, vp->Size);
  ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(420, 0));
  ImGui::Begin(launcher_i18n_text("Preparing game##launch_commit"), nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoSavedSettings);
  ImGui::TextUnformatted(launcher_i18n_text("Preparing your game..."));
  ImGui::ProgressBar(-1.0f * static_cast<float>(ImGui::GetTime()), ImVec2(-1, 12), "");
  ImGui::TextWrapped("%s", launcher_i18n_text(s.job.close_when_done ? "Closing when preparation finishes."
                                                                      : "Checking and preparing your selected content. Please wait."));
  ImGui::End();
}

void finish_job_if_done(LoopState& s) {
  if (!s.job.active || !s.job.done.load()) return;
  s.job.worker.join();
  s.job.active = false;
  if (s.job.close_when_done) {
    s.platform->close_requested = 1;
    return;
  }
  if (!s.job.succeeded) {
    set_status(s.model, s.job.error_text);
    launcher_model_set_view(s.model, 4);
  } else {
    set_status(s.model, "");
    if (s.job.launch_requested && !(velm_hold_close && velm_hold_close(1))) {
      s.model->requested_action = LAUNCHER_ACTION_PLAY;
    }
  }
}

void run_frame(LoopState& s) {
  LauncherPlatform* p = s.platform;
  LauncherModel* m = s.model;
  bool had_events = pump_events(s);
  launcher_platform_refresh_metrics(p);
  launcher_model_poll_prepare_disc(m);
  close_when_preparation_stopped(s);
  show_unreadable_files(s);
  if (!frame_needed(s, had_events)) return;
  rebuild_fonts_if_needed(s);

  bool preparing = s.job.active;
  if (!preparing) {
    g_pad_count = launcher_input_poll(g_pads, LAUNCHER_MAX_PADS, m->offer_gyro ? 1 : 0);
    launcher_binds_sync_pad_sources(m, g_pads, g_pad_count);
    check_pad_released(m);
  }
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL3_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // The press a capture took is seen by the interface too, which reads the
  // pads' state: until the pad is let go it must not move the focus (the
  // face button that opens ImGui's menu layer would take it out of the page).
  if (capture_active(m) || m->map_all) s.pad_nav_after_capture = true;
  else if (s.pad_nav_after_capture && !gamepad_held()) s.pad_nav_after_capture = false;
  if (!preparing && !capture_active(m) && !m->map_all && s.pad_nav_armed && !s.pad_nav_after_capture) {
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad;
  } else {
    io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableGamepad;
  }
  apply_logical_display(p);
  ImGui::NewFrame();
  if (preparing) draw_preparing_dialog(s);
  else draw_ui(m, *s.theme, static_cast<float>(p->logical_w));
  if (m->requested_action == LAUNCHER_ACTION_PLAY && velm_hold_close && velm_hold_close(1)) {
    m->requested_action = LAUNCHER_ACTION_NONE;  // the shell asks first, and asks again for PLAY
  }
  ImGui::Render();
  if (!preparing && m->requested_action == LAUNCHER_ACTION_NONE && !p->close_requested) launcher_commit_job_check(m, &s.job);

  glViewport(0, 0, p->pixel_w, p->pixel_h);
  glClearColor(s.theme->bg[0], s.theme->bg[1], s.theme->bg[2], s.theme->bg[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  if (preparing) {
    if (launcher_debug_step_pending(p)) s.job.close_when_done = true;
  } else {
    launcher_debug_step(p, m);
  }
  launcher_platform_present(p);
  if (!s.first_swap_done) {
    s.first_swap_done = true;
    launcher_boot_timing_mark("vk:first_swap");
  }
  finish_job_if_done(s);
}

int smoke_frame_limit() {
  const char* text = std::getenv("LNG_SMOKE_FRAMES");
  return text ? std::atoi(text) : 0;
}

}  // namespace

// ---- launcher_backend_run -----------------------------------------------------

const char* launcher_backend_name() { return "Dear ImGui"; }

int launcher_backend_run(LauncherPlatform* platform, LauncherModel* model, const LauncherTheme* theme) {
  LoopState s;
  s.platform = platform;
  s.model = model;
  s.theme = theme;
  s_launch_commit = &s.job;
  launcher_boot_timing_mark("vk:backend_run:begin");

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
#ifdef NDEBUG
  // Dear ImGui's aids for the program's developers (the red ID-conflict box,
  // the error tooltip) are no message for a player.
  io.ConfigDebugHighlightIdConflicts = false;
  io.ConfigErrorRecoveryEnableTooltip = false;
#endif
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  const char* nav_always = std::getenv("LNG_NAV_ALWAYS");
  if (nav_always && nav_always[0] == '1') io.ConfigNavCursorVisibleAlways = true;
  g_th = theme;
  ImGui_ImplSDL3_InitForOpenGL(platform->window, platform->gl_context);
  ImGui_ImplOpenGL3_Init("#version 330");
  launcher_boot_timing_mark("vk:imgui_gl_ready");

  load_textures(model);
  launcher_boot_timing_mark("vk:textures_loaded");
  s.fonts = choose_fonts();
  launcher_debug_init();
  // Scripts press controls by label; only they need the controls recorded.
  launcher_item_hooks_enable(launcher_debug_active());

  int limit = smoke_frame_limit();
  int frames = 0;
  watch_page(s);
  while (still_running(s)) {
    if (limit > 0 && ++frames > limit) {
      if (s.job.active) s.job.close_when_done = true;
      else platform->close_requested = 1;
      if (!s.job.active) break;
    }
    run_frame(s);
    watch_page(s);
  }
  launcher_page_watch(&s.pages, model, LAUNCHER_PAGE_NONE);  // the loop ends: so does its last page

  launcher_boot_timing_mark("vk:action_requested");
  launcher_input_shutdown();
  launcher_debug_pads_detach_all();
  g_pad_count = 0;
  launcher_boot_timing_mark("vk:input_closed");
  free_textures();
  launcher_builtin_picker_reset();  // a browser left open belongs to this window only
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL3_Shutdown();
  launcher_item_hooks_reset();
  ImGui::DestroyContext();
  // Nothing of this run may be reached after it: the model and theme belong to the caller's stack.
  g_velm_model = nullptr;
  g_th = nullptr;
  launcher_boot_timing_mark("vk:backend_closed");

  int action = model->requested_action;
  if (action == LAUNCHER_ACTION_NONE) {
    action = LAUNCHER_ACTION_QUIT;
    if (model->settings_preloaded) {
      const RecompLauncherCModCallbacks* mods = model->mods;
      if (mods && mods->prepare_for_launch &&
          !mods->prepare_for_launch(mods->user, launcher_model_effective_rom_path(model))) {
        const char* last = mods->last_error ? mods->last_error(mods->user) : nullptr;
        set_status(model, last && *last ? last : "The mod operation failed.");
      }
      action = LAUNCHER_ACTION_PLAY;
    }
  }
  s_launch_commit = nullptr;
  if (s.job.worker.joinable()) s.job.worker.join();
  return action;
}
