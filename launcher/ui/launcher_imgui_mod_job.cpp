// The mod-preparation worker: the provider prepares the game's mods on a
// thread of its own while the window goes on drawing, before PLAY or when a
// provider asks for it in the background.
#include "launcher/ui/launcher_imgui_internal.h"
#include "launcher/host/launcher_ng_capi.h"
#include "launcher/host/launcher_text.h"
#include "launcher/model/launcher_model.h"

#include "imgui.h"

#include <cstdio>
#include <exception>
#include <string>

LauncherModCommitJob* s_launch_commit = nullptr;

namespace {

// Any null or empty `text` becomes the generic failure message. snprintf cuts the result to `size`
// bytes, terminator included.
void copy_error(char* out, size_t size, const char* text) {
  std::snprintf(out, size, "%s", text && *text ? text : "The mod operation failed.");
}

// Runs on the worker thread. A non-zero result from prepare counts as success; on failure the
// provider's last_error text, if any, becomes the job's error. Every exception is caught here,
// because one leaving a std::thread function would call std::terminate.
void run_commit_job(LauncherModCommitJob* job) {
  try {
    job->succeeded = job->prepare(job->user, job->game_file.c_str()) != 0;
    if (!job->succeeded) {
      copy_error(job->error_text, sizeof job->error_text, job->last_error ? job->last_error(job->user) : nullptr);
    }
  } catch (const std::exception& e) {
    job->succeeded = false;
    copy_error(job->error_text, sizeof job->error_text, e.what());
  } catch (...) {
    job->succeeded = false;
    copy_error(job->error_text, sizeof job->error_text, "The mod operation raised an exception.");
  }
  // Set last, after succeeded and error_text are written. A thread that reads done as true (a
  // default, sequentially consistent atomic store) therefore also sees both results.
  job->done.store(true);
}

}  // namespace

// Copies the callbacks and the game path into the job, so the worker reads nothing from the
// provider table later. The result fields are reset before the thread starts because the worker
// writes them.
bool launcher_commit_job_start(LauncherModCommitJob* job, const RecompLauncherCModCallbacks* mods,
                               const std::string& game_file, bool launch) {
  job->prepare = mods->prepare_for_launch;
  job->last_error = mods->last_error;
  job->user = mods->user;
  job->game_file = game_file;
  job->error_text[0] = '\0';
  job->succeeded = false;
  job->done.store(false);
  job->launch_requested = launch;
  try {
    // std::thread throws std::system_error, which derives from std::exception, when it cannot
    // start a thread. In that case the job stays inactive and error_text holds the reason.
    job->worker = std::thread(run_commit_job, job);
  } catch (const std::exception& e) {
    copy_error(job->error_text, sizeof job->error_text, e.what());
    return false;
  }
  job->active = true;
  return true;
}

namespace {

void set_status(LauncherModel* model, const char* text) {
  launcher_copy_text(model->status_message, sizeof model->status_message, text);
}

}  // namespace

// Returns at once unless the provider has all the background-preparation slots and the settings
// were not preloaded. Then, while the user is not busy, it asks prepared_check about the current
// game: 1 means prepared, 0 starts a worker without a launch request, and any other value is a
// failure.
void launcher_commit_job_check(LauncherModel* model, LauncherModCommitJob* job) {
  const RecompLauncherCModCallbacks* mods = model->mods;
  if (!mods || !mods->background_preparation || !mods->prepare_for_launch || !mods->prepared_check ||
      !mods->state_stamp || model->settings_preloaded) {
    return;
  }
  // Waits while a widget is active, any popup is open, or a view other than 0 is shown, so a check
  // never starts in the middle of the user's input.
  if (ImGui::IsAnyItemActive() || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) || model->view != 0) return;
  std::string game = launcher_model_effective_rom_path(model);
  if (game.empty()) return;
  // True only when the last recorded check was for this same provider pointer and this same game
  // path.
  bool same_target = job->last_valid && job->last_provider == mods && job->last_game_file == game;
  if (same_target && job->check_error_text[0]) return;  // a check that threw waits for a new target
  // Remember what this check looks at first, so a callback that throws is
  // not asked again until the provider or the game file changes.
  job->last_provider = mods;
  job->last_game_file = game;
  job->last_valid = true;
  job->check_error_text[0] = '\0';
  const char* failure = nullptr;
  try {
    unsigned long long stamp = mods->state_stamp(mods->user);
    // Example: the last stamp for this target was 7. If state_stamp still returns 7, nothing has
    // changed and the check stops. If it returns 8, prepared_check runs again.
    if (same_target && job->last_stamp == stamp) return;
    job->last_stamp = stamp;
    int state = mods->prepared_check(mods->user, game.c_str());
    if (state == 1) {
      set_status(model, "");
    } else if (state == 0) {
      if (!launcher_commit_job_start(job, mods, game, false)) failure = job->error_text;
    } else {
      const char* last = mods->last_error ? mods->last_error(mods->user) : nullptr;
      failure = last && *last ? last : "The mod operation failed.";
    }
  } catch (const std::exception& e) {
    // Keeping the exception text in check_error_text makes the early return above skip this target
    // until the provider or game changes.
    copy_error(job->check_error_text, sizeof job->check_error_text, e.what());
    failure = job->check_error_text;
  } catch (...) {
    copy_error(job->check_error_text, sizeof job->check_error_text,
               "The mod preparation callback raised an exception.");
    failure = job->check_error_text;
  }
  // Failures from starting the worker, from the provider's answer and from exceptions all end
  // here. The text goes to status_message and the view is set to 4.
  if (failure) {
    set_status(model, failure);
    launcher_model_set_view(model, 4);
  }
}

