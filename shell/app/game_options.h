// The game's optional features and the user's mod files, offered to the
// launcher window's Mods page as features with options, and stored in
// settings.toml for the game to read.
#pragma once

#include "launcher/host/launcher_ng_capi.h"
#include "shell/app/mod_file.h"
#include "shell/app/settings_file.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velm {

enum OptionKind { kOptionSwitch = 0, kOptionChoice = 1, kOptionInteger = 2, kOptionText = 3 };

struct Option {
  std::string id, name, description;
  int kind = kOptionSwitch;
  std::string value, default_value;
  int64_t min = 0, max = 0, step = 1;
  std::vector<std::pair<std::string, std::string>> choices;  // (value, label)
};

struct Feature {
  std::string package_id, package_name, id, name, description, category;
  bool enabled = false;
  std::vector<Option> options;
};

class GameOptions {
 public:
  // The built-in features from settings.toml, then one feature per mod file
  // in the given order. Out-of-range values are brought into range here, so
  // store() writes them back normalised.
  void load(const SettingsFile& settings, const std::vector<ModFile>& mods);
  void add(const Feature& feature);
  // Writes every feature's state into `settings`: every key the game reads.
  void store(SettingsFile& settings) const;

  // ---- what the Mods page asks and changes (the provider slots) ----
  bool package(int index, RecompLauncherCModPackage* out) const;
  bool feature(int index, RecompLauncherCModFeature* out) const;
  bool option(const char* package_id, const char* feature_id, int index, RecompLauncherCModOption* out) const;
  bool choice(const char* package_id, const char* feature_id, const char* option_id, int index,
              RecompLauncherCModChoice* out) const;
  // A mod file that was not offered: its file name and why.
  bool failure(int index, RecompLauncherCModFailure* out) const;
  bool install_package(const char* path);
  bool set_package_enabled(const char* package_id, bool enabled);
  bool set_feature_enabled(const char* package_id, const char* feature_id, bool enabled);
  bool set_option(const char* package_id, const char* feature_id, const char* option_id, const char* value);

  std::vector<std::pair<std::string, std::string>> packages;  // (id, name), each once
  std::vector<Feature> features;
  std::string error;                // the last failure
  std::vector<SkippedMod> skipped;  // mod files not offered, shown on the Mods page

 private:
  Feature* find_feature(const char* package_id, const char* feature_id);
  const Feature* find_feature(const char* package_id, const char* feature_id) const;
};

// Points `table` (zeroed first) at `options`' operations.
void fill_mod_callbacks(GameOptions* options, RecompLauncherCModCallbacks* table);

// The game options of one window run and the table the window reaches them
// through; the table points into the session, so the session stays put.
struct ModSession {
  ModSession() = default;
  ModSession(const ModSession&) = delete;
  ModSession& operator=(const ModSession&) = delete;
  GameOptions options;
  RecompLauncherCModCallbacks table{};
};

// Reads the mod files of `mods_folder` and builds the options from them and
// from `settings`.
void start_mod_session(ModSession* session, const SettingsFile& settings, const std::filesystem::path& mods_folder);

}  // namespace velm
