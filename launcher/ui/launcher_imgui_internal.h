// Shared between the frame loop, the frame layout and the footer.
#pragma once

#include "launcher/host/launcher_gl.h"
#include "launcher/host/launcher_text.h"
#include "launcher/ui/launcher_imgui.h"

#include <atomic>
#include <string>
#include <thread>

struct LauncherModel;
struct LauncherTheme;
struct LauncherPadInfo;
struct RecompLauncherCModCallbacks;

// Pictures the pages draw; empty textures are skipped.
extern LauncherTexture g_boxart, g_pad, g_pad_analog, g_pad_digital, g_brand, g_wordmark;
extern LauncherTexture g_verdict_ok, g_verdict_warn, g_verdict_bad, g_verdict_none, g_memcard;

// Preparing the game's mods on a worker thread before Play.
struct LauncherModCommitJob {
  std::thread worker;
  std::atomic<bool> done{false};
  bool active = false;
  bool succeeded = false;
  int (*prepare)(void*, const char*) = nullptr;
  const char* (*last_error)(void*) = nullptr;
  void* user = nullptr;
  std::string game_file;
  char error_text[1024] = {};
  const RecompLauncherCModCallbacks* last_provider = nullptr;
  std::string last_game_file;
  unsigned long long last_stamp = 0;
  bool last_valid = false;
  bool launch_requested = false;
  char check_error_text[1024] = {};
  bool close_when_done = false;
};

// The running loop's job; null outside the loop.
extern LauncherModCommitJob* s_launch_commit;

// Starts the job's worker for `game_file`; false (with the error text set)
// when the thread could not start.
bool launcher_commit_job_start(LauncherModCommitJob* job, const RecompLauncherCModCallbacks* mods,
                               const std::string& game_file, bool launch);
// Asks a provider that prepares in the background whether the chosen game's
// mods are prepared, and starts the worker when they are not; a failure goes
// to the status line and the Mods page.
void launcher_commit_job_check(LauncherModel* model, LauncherModCommitJob* job);

// The footer strip with PLAY, and what pressing PLAY does.
void draw_footer(LauncherModel* model, float width);
// The modal over the pages while a preparation job of the model runs.
void draw_setup_progress_modal(LauncherModel* model, const LauncherTheme& theme);
void launcher_launch_commit(LauncherModel* model);
// The questions before the host's longer jobs (FMV rebuilds, the toolchain step).
void draw_prepare_dialogs(LauncherModel* model, const LauncherTheme& theme);

// The connected gamepads, refreshed by the frame loop every frame.
extern LauncherPadInfo g_pads[];
extern int g_pad_count;

// Ends the controller page's Auto Map run (Escape, or its page ending).
void launcher_auto_map_stop();

// The page the frame layout shows for the model (LAUNCHER_PAGE_*). On the home
// view it asks the shell's setup hook, which may read the model: g_velm_model
// is set first.
int launcher_shown_page(LauncherModel* model);

// What the frame loop last saw shown: a page, and the player of the controller page.
struct LauncherPageWatch {
  int page = LAUNCHER_PAGE_NONE;
  int player = -1;
};
// The frame loop's one check: when `page` (LAUNCHER_PAGE_NONE once the loop
// ends) or the controller page's player differs from what `watch` saw, ends
// what the old page left armed (launcher_page_end) and remembers the new one.
// Returns whether a page was left.
bool launcher_page_watch(LauncherPageWatch* watch, LauncherModel* model, int page);
// Ends what a page left armed: the model's captures and questions, Auto Map,
// the file browser (answered as cancelled), every popup (dialogs kept open by
// a model flag open again), then tells the shell (velm_page_left).
void launcher_page_end(LauncherModel* model, int page);
