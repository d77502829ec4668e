// recomp_launcher_run_window and its companions: one call is one window run.
#include "launcher/host/launcher_ng_capi.h"

#include "launcher/input/launcher_binds.h"
#include "launcher/host/launcher_boot_timing.h"
#include "launcher/ui/launcher_files.h"
#include "launcher/ui/launcher_imgui.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model_content.h"
#include "launcher/host/launcher_netplay_handoff.h"
#include "launcher/host/launcher_platform_sdl3.h"
#include "launcher/host/launcher_settings.h"
#include "launcher/host/launcher_text.h"
#include "launcher/host/launcher_user_file.h"
#include "launcher/host/launcher_window_size.h"
#include "platform/platform.h"

#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Set only when a run ends with RELAUNCH and the model names an executable; cleared at the start
// of every run, so it describes the latest run only.
char s_relaunch_exe[512];

// A size of zero or below writes nothing, not even a terminator, so a caller's empty buffer stays
// untouched.
void copy_text(char* out, int32_t size, const char* text) {
  if (size > 0) launcher_copy_text(out, static_cast<size_t>(size), text);
}

// False when either text is null.
bool equals_ignoring_case(const char* a, const char* b) { return a && b && SDL_strcasecmp(a, b) == 0; }

}  // namespace

// A nonzero `preserve` asks the platform layer to leave SDL running when the window closes.
extern "C" void recomp_launcher_set_preserve_sdl(int32_t preserve) {
  launcher_platform_set_quit_sdl(preserve ? 0 : 1);
}

// Returns 0 and leaves `buffer` alone unless the last run ended with RELAUNCH and recorded an
// executable.
extern "C" int recomp_launcher_relaunch_exe(char* buffer, int32_t size) {
  if (!buffer || size <= 0 || !s_relaunch_exe[0]) return 0;
  copy_text(buffer, size, s_relaunch_exe);
  return 1;
}

extern "C" int recomp_launcher_run_window(const char* window_title, RecompLauncherCSettings* settings,
                                          const RecompLauncherCConfig* config, const char* /*assets_dir*/,
                                          const char* rom_path, char* out_rom_path, int32_t out_size) {
  // Cleared first so a relaunch target from an earlier run is never reported for this one.
  s_relaunch_exe[0] = '\0';
  if (launcher_file_picker_selftest()) return RECOMP_LAUNCHER_NO_WINDOW;
  const char* handoff = std::getenv("RECOMP_NETPLAY_LAUNCH");
  if (handoff && *handoff) {
    // The text is copied before the variable is removed, because changing the environment can
    // invalidate the pointer getenv returned. Removing it means a later run in the same process
    // opens the window normally.
    std::string record = handoff;
    platform_env_set("RECOMP_NETPLAY_LAUNCH", nullptr);
    return launcher_netplay_handoff(record.c_str(), settings, config, rom_path, out_rom_path, out_size);
  }
  launcher_boot_timing_mark("vk:run_window:enter");

  launcher_unreadable_reset();  // each run reports the files it cannot read
  std::string size_file = config ? launcher_window_size_path(config->settings_path) : std::string();
  int w = 0, h = 0;
  // w and h start at 0, so a size that was not read becomes the minimum below.
  launcher_window_size_read(&size_file, &w, &h);
  // A size remembered before the minimum existed opens at the minimum instead.
  w = std::max(w, kLauncherMinWindowW);
  h = std::max(h, kLauncherMinWindowH);

  LauncherPlatform platform{};
  if (!launcher_platform_open(&platform, window_title ? window_title : "Launcher", w, h)) {
    return RECOMP_LAUNCHER_NO_WINDOW;
  }
  launcher_platform_set_min_size(&platform, kLauncherMinWindowW, kLauncherMinWindowH);
  // The model and its snapshot are large: keep them off the caller's stack.
  auto model = std::make_unique<LauncherModel>();
  auto snapshot = std::make_unique<RecompLauncherCSettings>();
  if (config) launcher_platform_set_icon(&platform, config->window_icon);
  // Preloaded settings are kept as given; otherwise the stored ones replace the caller's starting
  // values before the model copies them.
  if (config && !config->settings_preloaded) launcher_settings_load(settings, config);
  launcher_model_init(model.get(), settings, config, rom_path);
  // Null configuration or null system name gives false; the comparison ignores case.
  model->is_snes_host = config && equals_ignoring_case(config->system_name, "SUPER NINTENDO");
  launcher_binds_load(model.get(), config ? config->settings_path : nullptr,
                      config ? config->second_settings_path : nullptr);
  *snapshot = model->settings;
  launcher_boot_timing_mark("vk:model+binds_ready");

  LauncherTheme theme = launcher_theme_by_name(config ? config->game_id : nullptr);
  // Blocks until the window ends and yields the LAUNCHER_ACTION_* that ended it.
  int action = launcher_backend_run(&platform, model.get(), &theme);
  // A preparation job reports into the model: it must end before the model does.
  launcher_model_prepare_finish(model.get());

  // Written before the platform is closed, while its logical size still holds the last window
  // size.
  launcher_window_size_write(size_file, platform.logical_w, platform.logical_h);
  launcher_platform_close(&platform);
  launcher_boot_timing_mark("vk:platform_closed");
  launcher_model_commit(model.get(), settings);
  launcher_settings_save(&model->settings, snapshot.get(), config);

  if (action == LAUNCHER_ACTION_PLAY || action == LAUNCHER_ACTION_RELAUNCH) {
    launcher_binds_prepare_psx_launch(model.get());  // the game finds the players' pads by GUID
    const char* effective = launcher_model_effective_rom_path(model.get());
    // The effective path, such as a patched ROM, wins when it is set and non-empty; otherwise the
    // path the caller passed comes back.
    copy_text(out_rom_path, out_size, effective && *effective ? effective : rom_path);
    if (action == LAUNCHER_ACTION_RELAUNCH && model->relaunch_exe[0]) {
      copy_text(s_relaunch_exe, sizeof s_relaunch_exe, model->relaunch_exe);
    }
    return action == LAUNCHER_ACTION_PLAY ? RECOMP_LAUNCHER_PLAY : RECOMP_LAUNCHER_RELAUNCH;
  }
  // Every outcome other than PLAY or RELAUNCH returns the match record zeroed, so a handed-over
  // match is passed on only when a game starts.
  if (settings) std::memset(settings->match, 0, sizeof settings->match);
  return RECOMP_LAUNCHER_QUIT;
}
