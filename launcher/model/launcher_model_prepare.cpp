// Background preparation jobs: one job at a time, run by a host hook on one
// worker thread; progress crosses under g_prep_lock; the window thread joins
// the worker when it sees the job done. A window that closes first asks the
// job to stop and, if it does not, leaves it to end by itself: the job's
// state is this file's, never the model's, so nothing it touches goes away.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "launcher/model/launcher_model_content.h"
#include "launcher/model/launcher_model_internal.h"
#include "launcher/host/launcher_text.h"

namespace {

struct PrepJob {
  LauncherModel* owner = nullptr;
  RecompLauncherCPrepareFn hook = nullptr;
  void* user = nullptr;
  int kind = 0;
  int arg = 0;
  std::string input;
  char output[512] = {};
  char error[256] = {};
  // Shared with the window thread under g_prep_lock:
  float fraction = 0.0f;
  char message[256] = {};
  bool updated = false;
  bool done = false;
  bool cancel = false;   // the window asked the host's hook to stop
  bool running = false;  // the worker has not ended yet, joined or not
  // Written by the worker before done, read after it:
  bool success = false;
};

// Never destroyed: a job left behind by a closed window may still be running
// while the process exits, and must not find its state torn down.
PrepJob& g_prep_job = *new PrepJob();
// A mutex with a constant initialiser exists before any thread does, so
// neither side has to create it on first use.
std::mutex g_prep_lock;
std::thread g_prep_worker;

struct KindText {
  const char* title;
  const char* start;
  const char* missing;
  const char* ok;
  const char* ok_restart;
  const char* failed;
};

const KindText kKinds[] = {
    {"Disc image", "Preparing disc image\xe2\x80\xa6", "No prepare callback.", "Disc ready.", "Disc ready.", "Disc prepare failed."},
    {"Rebuild", "Building game\xe2\x80\xa6", "No rebuild callback.", "Build complete.", "Build complete \xe2\x80\x94 restarting\xe2\x80\xa6",
     "Rebuild failed."},
    {"Toolchain", "Downloading portable cmake/clang\xe2\x80\xa6", "No toolchain ensure callback.",
     "Sources ready \xe2\x80\x94 starting build\xe2\x80\xa6", "Sources ready \xe2\x80\x94 starting build\xe2\x80\xa6",
     "Toolchain install failed."},
    {"FMV optimization", "Optimizing FMV (instrument \xe2\x86\x92 train \xe2\x86\x92 rebuild)\xe2\x80\xa6", "No PGO optimize callback.",
     "FMV optimize complete.", "FMV optimize complete \xe2\x80\x94 restarting\xe2\x80\xa6", "FMV optimize failed."},
    {"FMV timing", "Regenerating sources and rebuilding\xe2\x80\xa6", "No FMV timing optimize callback.", "FMV timing applied.",
     "FMV timing applied \xe2\x80\x94 restarting\xe2\x80\xa6", "FMV timing apply failed."},
    {"BIOS", "Compiling your BIOS for this build\xe2\x80\xa6", "No BIOS prepare callback.", "BIOS ready.", "BIOS ready.",
     "BIOS prepare failed."},
    {"ROM patch", "Applying the patch\xe2\x80\xa6", "", "", "", ""},  // its texts go to the patch row
};

void prep_progress_cb(void* job, float fraction, const char* message) {
  PrepJob* j = static_cast<PrepJob*>(job);
  if (j != &g_prep_job) return;
  std::lock_guard<std::mutex> lock(g_prep_lock);
  j->fraction = fraction < 0.0f ? 0.0f : fraction > 1.0f ? 1.0f : fraction;
  if (message && *message) launcher_copy_text(j->message, sizeof j->message, message);
  j->updated = true;
}

void prep_thread_main() {
  PrepJob& j = g_prep_job;
  bool ok = false;
  if (j.hook == nullptr) {
    launcher_copy_text(j.error, sizeof j.error, kKinds[j.kind].missing);
  } else {
    try {
      ok = j.hook(j.user, j.input.c_str(), j.arg, j.output, j.error, prep_progress_cb, &j) != 0;
    } catch (...) {  // a host hook must not take the window down
      launcher_copy_text(j.error, sizeof j.error, "The preparation raised an exception.");
    }
    j.output[sizeof j.output - 1] = '\0';
    j.error[sizeof j.error - 1] = '\0';
  }
  std::lock_guard<std::mutex> lock(g_prep_lock);
  j.success = ok;
  j.done = true;
  j.running = false;
}

bool worker_running() {
  std::lock_guard<std::mutex> lock(g_prep_lock);
  return g_prep_job.running;
}

RecompLauncherCPrepareFn hook_for(const RecompLauncherCPrepareHooks* h, int kind) {
  if (h == nullptr) return nullptr;
  switch (kind) {
    case LAUNCHER_PREP_DISC: return h->prepare_disc;
    case LAUNCHER_PREP_REBUILD: return h->rebuild;
    case LAUNCHER_PREP_TOOLCHAIN: return h->ensure_toolchain;
    case LAUNCHER_PREP_PGO: return h->pgo_optimize;
    case LAUNCHER_PREP_FMV_TIMING: return h->fmv_timing;
    case LAUNCHER_PREP_BIOS: return h->bios_prepare;
    default: return nullptr;
  }
}

const char* start_message(int kind, const char* input, int arg) {
  if (kind == LAUNCHER_PREP_TOOLCHAIN) {
    if (input && *input) return "Installing toolchain from zip\xe2\x80\xa6";
    if (arg) return "Downloading toolchain update\xe2\x80\xa6";
  }
  return kKinds[kind].start;
}

int start_hook(LauncherModel* m, int kind, RecompLauncherCPrepareFn hook, void* user, const char* input, int arg) {
  // A job left behind by a closed window still owns the job's state.
  if (!launcher_model_job_slot_free(m)) return 0;
  PrepJob& j = g_prep_job;
  j.owner = m;
  j.hook = hook;
  j.user = user;
  j.kind = kind;
  j.arg = arg;
  try {
    j.input = input ? input : "";
  } catch (...) {
    return 0;
  }
  j.output[0] = j.error[0] = j.message[0] = '\0';
  j.fraction = 0.0f;
  j.updated = j.done = j.success = j.cancel = false;
  j.running = true;
  try {
    g_prep_worker = std::thread(prep_thread_main);
  } catch (const std::system_error&) {
    j.running = false;
    launcher_copy_text(m->status_text, sizeof m->status_text, "The preparation could not be started.");
    return 0;
  }
  m->prep_busy = true;
  m->content.prep_phase = 0.0f;
  m->content.prep_fraction = 0.0f;
  m->content.prep_title = kKinds[kind].title;
  launcher_copy_text(m->content.prep_message, sizeof m->content.prep_message, start_message(kind, input, arg));
  return 1;
}

int start_job(LauncherModel* m, int kind, const char* input, int arg) {
  if (m == nullptr) return 0;
  const RecompLauncherCPrepareHooks* h = m->content.prepare_hooks;
  return start_hook(m, kind, hook_for(h, kind), h ? h->user : nullptr, input, arg);
}

void set_result(LauncherModel* m, const char* message, const char* error) {
  char text[256];
  // Both parts are cut to fit the status line.
  if (error && *error) std::snprintf(text, sizeof text, "%.120s (%.120s)", message, error);
  else launcher_copy_text(text, sizeof text, message);
  launcher_copy_text(m->status_text, sizeof m->status_text, text);
  launcher_copy_text(m->content.prep_message, sizeof m->content.prep_message, message);
}

// The window thread, after the worker was joined. A toolchain job goes on to
// the build unless the window is ending.
void apply_result(LauncherModel* m, bool follow_on) {
  const PrepJob& j = g_prep_job;
  const KindText& t = kKinds[j.kind];
  m->prep_busy = false;
  if (j.kind == LAUNCHER_PREP_ROM_PATCH) {
    launcher_model_finish_rom_patch(m, j.success ? 1 : 0);
    return;
  }
  if (!j.success) {
    set_result(m, j.hook ? t.failed : t.missing, j.hook ? j.error : nullptr);
    return;
  }
  bool restart = j.arg != 0 && (j.kind == LAUNCHER_PREP_REBUILD || j.kind == LAUNCHER_PREP_PGO ||
                                j.kind == LAUNCHER_PREP_FMV_TIMING);
  // The prepared image replaces the ROM first; its choice resets the result texts.
  if (j.kind == LAUNCHER_PREP_DISC && j.output[0]) launcher_model_set_rom(m, j.output);
  // A compiled BIOS is the one to use from now on.
  if (j.kind == LAUNCHER_PREP_BIOS && j.output[0]) launcher_model_set_bios_path(m, j.output);
  launcher_model_refresh_bios_status(m);
  set_result(m, restart ? t.ok_restart : t.ok, nullptr);
  launcher_copy_text(m->content.prep_done_text, sizeof m->content.prep_done_text, m->status_text);
  if (restart) {
    launcher_copy_text(m->relaunch_exe, sizeof m->relaunch_exe, j.output);
    m->requested_action = LAUNCHER_ACTION_RELAUNCH;
  }
  // Ready sources go straight on to the build.
  if (j.kind == LAUNCHER_PREP_TOOLCHAIN && follow_on) start_job(m, LAUNCHER_PREP_REBUILD, "", 0);
}

void take_progress(LauncherModel* m, bool* done, bool* cancelled) {
  std::lock_guard<std::mutex> lock(g_prep_lock);
  PrepJob& j = g_prep_job;
  if (j.updated) {
    m->content.prep_fraction = j.fraction;
    // Once stopping, the line says so whatever the job still reports.
    if (j.message[0] && !j.cancel) launcher_copy_text(m->content.prep_message, sizeof m->content.prep_message, j.message);
    j.updated = false;
  }
  *done = j.owner == m && j.done;
  *cancelled = j.cancel;
}

}  // namespace

extern "C" {

int launcher_model_start_prepare_disc(LauncherModel* m, const char* disc_path) {
  return start_job(m, LAUNCHER_PREP_DISC, disc_path, 0);
}
int launcher_model_start_rebuild(LauncherModel* m, int restart) {
  return start_job(m, LAUNCHER_PREP_REBUILD, "", restart);
}
int launcher_model_start_ensure_toolchain(LauncherModel* m, const char* zip_path, int update) {
  return start_job(m, LAUNCHER_PREP_TOOLCHAIN, zip_path, update);
}
int launcher_model_begin_bios_prepare(LauncherModel* m, const char* bios_path) {
  return start_job(m, LAUNCHER_PREP_BIOS, bios_path, 0);
}
int launcher_model_start_pgo_optimize(LauncherModel* m, int restart) {
  return start_job(m, LAUNCHER_PREP_PGO, "", restart);
}
int launcher_model_start_fmv_timing_optimize(LauncherModel* m, int restart) {
  return start_job(m, LAUNCHER_PREP_FMV_TIMING, "", restart);
}

int launcher_model_job_slot_free(const LauncherModel* m) {
  return m != nullptr && !m->prep_busy && !g_prep_worker.joinable() && !worker_running() ? 1 : 0;
}

int launcher_model_start_job(LauncherModel* m, int kind, RecompLauncherCPrepareFn hook, void* user) {
  return start_hook(m, kind, hook, user, "", 0);
}

void launcher_model_request_pgo_optimize(LauncherModel* m) {
  if (m != nullptr && !m->prep_busy && hook_for(m->content.prepare_hooks, LAUNCHER_PREP_PGO) != nullptr)
    m->content.pgo_confirm_pending = true;
}
int launcher_model_pgo_confirm_accept(LauncherModel* m) {
  if (m == nullptr || !m->content.pgo_confirm_pending) return 0;
  m->content.pgo_confirm_pending = false;
  return start_job(m, LAUNCHER_PREP_PGO, "", 1);
}
void launcher_model_pgo_confirm_cancel(LauncherModel* m) {
  if (m != nullptr) m->content.pgo_confirm_pending = false;
}
void launcher_model_request_fmv_timing_optimize(LauncherModel* m) {
  if (m != nullptr && !m->prep_busy && hook_for(m->content.prepare_hooks, LAUNCHER_PREP_FMV_TIMING) != nullptr)
    m->content.fmv_confirm_pending = true;
}
int launcher_model_fmv_timing_confirm_accept(LauncherModel* m) {
  if (m == nullptr || !m->content.fmv_confirm_pending) return 0;
  m->content.fmv_confirm_pending = false;
  return start_job(m, LAUNCHER_PREP_FMV_TIMING, "", 1);
}
void launcher_model_fmv_timing_confirm_cancel(LauncherModel* m) {
  if (m != nullptr) m->content.fmv_confirm_pending = false;
}

int launcher_model_prepare_offered(const LauncherModel* m, int kind) {
  if (m == nullptr || kind < LAUNCHER_PREP_DISC || kind > LAUNCHER_PREP_BIOS) return 0;
  return hook_for(m->content.prepare_hooks, kind) != nullptr ? 1 : 0;
}

int launcher_model_toolchain_state(const LauncherModel* m) {
  if (m == nullptr) return 1;
  const RecompLauncherCContentHooks* h = m->content.hooks;
  if (h == nullptr || h->toolchain_state == nullptr) return 1;
  const int32_t state = h->toolchain_state(h->user);
  return state == 0 || state == 2 ? state : 1;
}

int launcher_model_can_advance_toolchain(const LauncherModel* m) {
  if (m == nullptr || m->prep_busy) return 0;
  const int state = launcher_model_toolchain_state(m);
  return state == 1 || (state == 2 && m->content.toolchain_update_skipped) ? 1 : 0;
}
void launcher_model_skip_toolchain_update(LauncherModel* m) {
  if (m != nullptr) m->content.toolchain_update_skipped = true;
}

void launcher_model_poll_prepare_disc(LauncherModel* m) {
  if (m == nullptr || !m->prep_busy) return;
  m->content.prep_phase += 0.02f;
  if (m->content.prep_phase > 1.0f) m->content.prep_phase = 0.0f;
  bool done = false, cancelled = false;
  take_progress(m, &done, &cancelled);
  if (!done) return;
  if (g_prep_worker.joinable()) g_prep_worker.join();
  if (cancelled) {  // whatever a stopped job made is not used
    m->prep_busy = false;
    set_result(m, "Stopped.", nullptr);
    if (g_prep_job.kind == LAUNCHER_PREP_ROM_PATCH) {
      m->content.patch_play_after = false;
      launcher_copy_text(m->content.patch_message, sizeof m->content.patch_message, "Stopped.");
    }
    return;
  }
  apply_result(m, true);
}

int launcher_model_status_is_good_news(const LauncherModel* m) {
  if (m == nullptr || !m->status_text[0]) return 0;
  return std::strcmp(m->status_text, m->content.prep_done_text) == 0 ? 1 : 0;
}

void launcher_model_prepare_cancel(LauncherModel* m) {
  if (m == nullptr || !m->prep_busy) return;
  {
    std::lock_guard<std::mutex> lock(g_prep_lock);
    if (g_prep_job.owner != m) return;
    g_prep_job.cancel = true;
  }
  launcher_copy_text(m->content.prep_message, sizeof m->content.prep_message, "Stopping\xe2\x80\xa6");
}

int launcher_model_prepare_stopping(const LauncherModel* m) {
  if (m == nullptr || !m->prep_busy) return 0;
  std::lock_guard<std::mutex> lock(g_prep_lock);
  return g_prep_job.owner == m && g_prep_job.cancel ? 1 : 0;
}

void launcher_model_prepare_finish(LauncherModel* m) {
  if (m == nullptr) return;
  bool done = false;
  {
    std::lock_guard<std::mutex> lock(g_prep_lock);
    if (g_prep_job.owner != m) return;
    done = g_prep_job.done;
    g_prep_job.owner = nullptr;  // from here on the job reports to no model
  }
  if (done) {
    if (g_prep_worker.joinable()) g_prep_worker.join();
    if (m->prep_busy) apply_result(m, false);
    return;
  }
  // Still working: the job ends by itself and its result is dropped.
  if (g_prep_worker.joinable()) g_prep_worker.detach();
  m->prep_busy = false;
}

int32_t recomp_launcher_prepare_cancelled(void* job) {
  if (job != &g_prep_job) return 0;
  std::lock_guard<std::mutex> lock(g_prep_lock);
  return g_prep_job.cancel ? 1 : 0;
}

}  // extern "C"
