// The game options behind the window's plain mod-provider table. No
// exception leaves a slot: each one answers "failed" instead.
#include "shell/app/game_options.h"

#include <exception>

namespace velm {
namespace {

// `user` is the GameOptions pointer that fill_mod_callbacks stores in the table.
GameOptions& of(void* user) { return *static_cast<GameOptions*>(user); }

template <typename F>
int32_t guarded(void* user, F&& f) {
  // Maps true to 1 and false to 0. Any exception also gives 0: a std::exception leaves its message
  // in `error`, and anything else leaves `error` unchanged.
  try {
    return f(of(user)) ? 1 : 0;
  } catch (const std::exception& e) {
    // Assigning the message can itself throw, and nothing may escape into the window's C code.
    try {
      of(user).error = e.what();
    } catch (...) {
    }
  } catch (...) {
  }
  return 0;
}

// The count slots are not guarded; the vector's size is narrowed to int32_t.
int32_t package_count(void* user) { return static_cast<int32_t>(of(user).packages.size()); }

int32_t package_get(void* user, int32_t index, RecompLauncherCModPackage* out) {
  return guarded(user, [&](GameOptions& o) { return o.package(index, out); });
}

int32_t install_package(void* user, const char* path) {
  return guarded(user, [&](GameOptions& o) { return o.install_package(path); });
}

int32_t set_package_enabled(void* user, const char* package_id, int32_t enabled) {
  return guarded(user, [&](GameOptions& o) { return o.set_package_enabled(package_id, enabled != 0); });
}

// The game applies its settings itself when it starts.
int32_t prepare_for_launch(void*, const char*) { return 1; }

// The pointer stays valid only until `error` is next assigned.
const char* last_error(void* user) { return of(user).error.c_str(); }

int32_t feature_count(void* user) { return static_cast<int32_t>(of(user).features.size()); }

int32_t feature_get(void* user, int32_t index, RecompLauncherCModFeature* out) {
  return guarded(user, [&](GameOptions& o) { return o.feature(index, out); });
}

int32_t option_get(void* user, const char* package_id, const char* feature_id, int32_t index,
                   RecompLauncherCModOption* out) {
  return guarded(user, [&](GameOptions& o) { return o.option(package_id, feature_id, index, out); });
}

int32_t choice_get(void* user, const char* package_id, const char* feature_id, const char* option_id, int32_t index,
                   RecompLauncherCModChoice* out) {
  return guarded(user, [&](GameOptions& o) { return o.choice(package_id, feature_id, option_id, index, out); });
}

int32_t set_feature_enabled(void* user, const char* package_id, const char* feature_id, int32_t enabled) {
  return guarded(user, [&](GameOptions& o) { return o.set_feature_enabled(package_id, feature_id, enabled != 0); });
}

int32_t set_option(void* user, const char* package_id, const char* feature_id, const char* option_id,
                   const char* value) {
  return guarded(user, [&](GameOptions& o) { return o.set_option(package_id, feature_id, option_id, value); });
}

int32_t failed_count(void* user) { return static_cast<int32_t>(of(user).skipped.size()); }

int32_t failed_get(void* user, int32_t index, RecompLauncherCModFailure* out) {
  return guarded(user, [&](GameOptions& o) { return o.failure(index, out); });
}

}  // namespace

// Zeroing first leaves every slot not set below null. `user` points at `options`, so `options`
// must outlive the table.
void fill_mod_callbacks(GameOptions* options, RecompLauncherCModCallbacks* t) {
  *t = RecompLauncherCModCallbacks{};
  t->user = options;
  t->package_count = package_count;
  t->package_get = package_get;
  t->install_package = install_package;
  t->set_package_enabled = set_package_enabled;
  t->prepare_for_launch = prepare_for_launch;
  t->last_error = last_error;
  t->feature_count = feature_count;
  t->feature_get = feature_get;
  t->option_get = option_get;
  t->choice_get = choice_get;
  t->set_feature_enabled = set_feature_enabled;
  t->set_option = set_option;
  // Mod files that could not be offered are listed on the Mods page.
  t->failed_package_count = failed_count;
  t->failed_package_get = failed_get;
  // String literals, so these pointers stay valid for the whole program.
  t->failed_heading = "Mod files this version can't read in full";
  t->failed_hint = "These files are not mods this version can read, or hold choices it leaves out:";
}

// The table is filled last, after the options hold the scan. It points at session->options, which
// is why ModSession cannot be copied.
void start_mod_session(ModSession* session, const SettingsFile& settings, const std::filesystem::path& mods_folder) {
  ModScan scan = scan_mod_folder(mods_folder);
  session->options.load(settings, scan.mods);
  // Replaces `skipped` with the scan's list: the refused files and the choices left out of offered
  // mods.
  session->options.skipped = std::move(scan.skipped);
  fill_mod_callbacks(&session->options, &session->table);
}

}  // namespace velm
